// The reader of the reminder file: its buffer, its lines, and the loop over its records.
#include "reminder_file/reminder_file.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <string_view>

#include "calendar/calendar.h"
#include "reminder_file/encoding.h"

namespace ostrevan::reminder_file {

namespace {

constexpr std::string_view kByteOrderMark = "\xef\xbb\xbf";
constexpr std::size_t kNowhere = std::numeric_limits<std::size_t>::max();
constexpr std::size_t kFollowingLookedAt = 64;

// How many line feeds [text, text + size) holds, summed a byte at a time in runs short enough
// that a byte cannot overflow, which compilers make vector code of on every architecture.
std::uint64_t Count_Line_Feeds(const char* text, std::size_t size) {
  std::uint64_t count = 0;
  while (size > 0) {
    const std::size_t run = std::min<std::size_t>(size, 255);
    std::uint8_t in_run = 0;
    for (std::size_t i = 0; i < run; ++i) in_run += text[i] == '\n';
    count += in_run;
    text += run;
    size -= run;
  }
  return count;
}

bool Fits_Sixteen_Bits(std::int32_t value) {
  return value >= std::numeric_limits<std::int16_t>::min() &&
         value <= std::numeric_limits<std::int16_t>::max();
}

// What the words for a fault show past `record`, which ends at the byte at fault: the rest of its
// character, and where the first record may be UTF-16 without a byte order mark, as much of its
// first line as tells. The same, however much more `following` holds, once it has that.
std::size_t Bytes_Wanted_After_Fault(std::string_view record, std::string_view following,
                                     bool first_record) {
  const std::size_t wanted = record.empty() ? 0 : Sequence_Length(record.back()) - 1;
  if (!first_record || Begins_With_Utf16_Mark(record)) return wanted;
  return std::max(wanted, Utf16_Bytes_Wanted(record, following, kFollowingLookedAt));
}

}  // namespace

ReminderFile::ReminderFile(platform::ByteSource& source, FaultSink& faults,
                           std::size_t initial_buffer_size, std::size_t max_record_size)
    : input_(source),
      faults_(faults),
      max_record_size_(max_record_size),
      capacity_(std::min(initial_buffer_size, max_record_size + 1)) {
  if (!buffer_.Resize(capacity_, end_)) out_of_memory_ = finished_ = true;
}

std::optional<Entry> ReminderFile::Read_Entry() {
  while (!finished_) {
    if (at_start_ && !Skip_Byte_Order_Mark()) continue;
    if (white_space_pending_ && !Skip_White_Space()) continue;
    if (leading_white_space_too_long_ && position_ != end_) {
      End_With(FaultKind::kRecordTooLarge, Record());
      continue;
    }
    Entry entry;
    if (Read_Record(entry)) return entry;
  }
  return std::nullopt;
}

// Reads on at the record at hand; true when that gave an entry.
bool ReminderFile::Read_Record(Entry& entry) {
  const char* const record = Record();
  const char* const end = buffer_.data() + end_;
  const ScanOutcome outcome = Scan_Record(Unread(), input_.Ended(), scan_, examined_);
  const char* const at = record + scan_.scanned;
  if (outcome == ScanOutcome::kNeedMoreText) {
    Read_More_Text();
    return false;
  }
  // The data may end right after the day, or inside the record, because a read error cut it off.
  if (at == end && input_.Failed()) {
    End_With(FaultKind::kReadError, at);
    return false;
  }
  if (outcome == ScanOutcome::kComplete) return Take_Complete_Record(entry);
  if (scan_.fault == FaultKind::kEndsInsideRecord) {
    // Unless all that is left is white space, which only the first record can begin with.
    const char* last = end;
    while (last > record && Is_White_Space(last[-1])) --last;
    if (last == record) {
      Finish(false);
    } else {
      End_With(FaultKind::kEndsInsideRecord, last - 1);
    }
  } else if (scan_.fault == FaultKind::kEmptyOccasion && !Record_Before().empty()) {
    End_With(FaultKind::kSeparatorAfterDay, at);
  } else {
    End_With(scan_.fault, at);
  }
  return false;
}

// An entry, or a record passed over; then the white space after it.
bool ReminderFile::Take_Complete_Record(Entry& entry) {
  const RecordScan whole = scan_;
  scan_ = RecordScan();
  const char* const record = Record();
  const char* const start = Past_White_Space(record);
  const PaddedText occasion = Unread().First(whole.separator);
  const std::int32_t month = whole.month.Value();
  const std::int32_t day = whole.day.Value();

  // Looked for forward first, as a line feed is rare and memchr is quick.
  if (occasion.View().find('\n') != std::string_view::npos) {
    const char* const last_line_feed = record + occasion.View().rfind('\n');
    faults_.Found({.kind = FaultKind::kOccasionOfLines,
                   .line = Line_At(record),
                   .fault_line = Line_At(last_line_feed) + 1,
                   .record = std::string_view(record, whole.scanned),
                   .previous = Record_Before(),
                   .occasion = occasion.View(),
                   .first_record = first_record_});
  }
  const auto pass_over = [&](FaultKind kind, const NumberScan& number, std::size_t number_end) {
    faults_.Found({.kind = kind,
                   .line = Line_At(start),
                   .fault_line = Line_At(record + number.start),
                   .record = std::string_view(start, record + whole.scanned - start),
                   .number = std::string_view(record + number.start, number_end - number.start),
                   .month = month,
                   .day = day,
                   .first_record = first_record_});
  };
  bool listed = false;
  if (!calendar::Is_Month(month)) {
    pass_over(FaultKind::kMonthOutOfRange, whole.month, whole.month_end);
  } else if (!Fits_Sixteen_Bits(day)) {
    pass_over(FaultKind::kDayOutOfRange, whole.day, whole.scanned);
  } else {
    entry = {occasion, static_cast<std::int16_t>(month), static_cast<std::int16_t>(day)};
    listed = true;
  }
  first_record_ = false;
  previous_start_ = start - buffer_.data();
  previous_end_ = position_ + whole.scanned;
  position_ = Past_White_Space(record + whole.scanned) - buffer_.data();
  white_space_pending_ = position_ == end_;
  return listed;
}

bool ReminderFile::Skip_Byte_Order_Mark() {
  const std::string_view text(Record(), end_ - position_);
  if (text.size() < kByteOrderMark.size() && !input_.Ended() && kByteOrderMark.starts_with(text)) {
    Read_More_Text();
    return false;
  }
  if (text.starts_with(kByteOrderMark)) position_ += kByteOrderMark.size();
  at_start_ = false;
  return true;
}

// The white space after a record, dropped as it is read, so that no run of it is held.
bool ReminderFile::Skip_White_Space() {
  position_ = Past_White_Space(Record()) - buffer_.data();
  if (position_ == end_ && !input_.Ended()) {
    Read_More_Text();
    return false;
  }
  white_space_pending_ = false;
  return true;
}

// Moves the unread text, and the end of the record right before it, to the buffer's front, and
// reads on after it, growing the buffer when one record fills it.
void ReminderFile::Read_More_Text() {
  if (end_ - position_ > max_record_size_) {
    if (Past_White_Space(Record()) != buffer_.data() + end_) {
      End_With(FaultKind::kRecordTooLarge, Record());
      return;
    }
    // White space alone, which only the first record can begin with, is no record until text
    // follows, which would make too large a one: it is dropped as it is read, as between records.
    leading_white_space_too_long_ = white_space_pending_ = true;
    scan_ = RecordScan();
    position_ = end_;
  }
  std::size_t keep_from = position_;
  if (previous_end_ == position_) {
    keep_from -= std::min(position_ - previous_start_, kRecordBeforeKept);
  } else {
    previous_end_ = kNowhere;
  }
  if (keep_from > 0) {
    // The line of the text kept, which then begins the buffer.
    Line_At(buffer_.data() + keep_from);
    counted_to_ = 0;
    std::memmove(buffer_.data(), buffer_.data() + keep_from, end_ - keep_from);
    position_ -= keep_from;
    end_ -= keep_from;
    if (previous_end_ != kNowhere) {
      previous_start_ -= std::min(previous_start_, keep_from);
      previous_end_ -= keep_from;
    }
  }
  if (end_ == capacity_) {
    // The largest record, the byte that tells where it ends, and what is kept of the one before.
    const std::size_t grown_capacity =
        std::min(capacity_ * 2, max_record_size_ + 1 + kRecordBeforeKept);
    if (!buffer_.Resize(grown_capacity, end_)) {
      out_of_memory_ = true;
      buffer_.End_At(end_);
      Finish(false);
      return;
    }
    capacity_ = grown_capacity;
  }
  // No more than one byte past the most the record at hand may hold.
  const std::size_t room = std::min(capacity_ - end_, position_ + max_record_size_ + 1 - end_);
  end_ += input_.Read(buffer_.data() + end_, room);
  buffer_.End_At(end_);
}

void ReminderFile::Finish(bool failed) {
  finished_ = true;
  failed_ = failed;
  faults_.Entries_Ended();
}

std::string_view ReminderFile::Record_Before() const {
  if (previous_end_ != position_) return {};
  return {buffer_.data() + previous_start_, previous_end_ - previous_start_};
}

// Counted from the place counted last, back or on: faults come in file order, and one record's
// lie within it, so no text is counted more than a few times.
std::uint64_t ReminderFile::Line_At(const char* text) {
  const std::size_t offset = text - buffer_.data();
  if (offset >= counted_to_) {
    counted_line_ += Count_Line_Feeds(buffer_.data() + counted_to_, offset - counted_to_);
  } else {
    counted_line_ -= Count_Line_Feeds(text, counted_to_ - offset);
  }
  bytes_counted_for_lines_ += offset >= counted_to_ ? offset - counted_to_ : counted_to_ - offset;
  counted_to_ = offset;
  return counted_line_;
}

void ReminderFile::End_With(FaultKind kind, const char* at) {
  const char* const start = Past_White_Space(Record());
  Fault fault{.kind = kind, .first_record = first_record_};
  switch (kind) {
    case FaultKind::kSeparatorAfterDay:
      fault.line = fault.fault_line = Line_At(at);
      fault.previous = Record_Before();
      break;
    case FaultKind::kReadError:
      fault.error_number = input_.Error_Number();
      break;
    case FaultKind::kRecordTooLarge:
      fault.line = fault.fault_line = Line_At(start);
      fault.max_record_size = max_record_size_;
      break;
    default: {
      fault.line = Line_At(start);
      fault.fault_line = Line_At(at);
      // Read on, so that what the words show is the same however the text came in.
      const std::size_t from = start - buffer_.data();
      const std::size_t after = at + 1 - buffer_.data();
      const auto view = [&](std::size_t first, std::size_t last) {
        return std::string_view(buffer_.data() + first, last - first);
      };
      std::size_t wanted;
      while ((wanted = Bytes_Wanted_After_Fault(view(from, after), view(after, end_),
                                                first_record_)) > end_ - after &&
             !input_.Ended()) {
        if (end_ == capacity_) {
          if (!buffer_.Resize(capacity_ + kFollowingLookedAt, end_)) break;
          capacity_ += kFollowingLookedAt;
        }
        end_ +=
            input_.Read(buffer_.data() + end_, std::min(capacity_ - end_, wanted - (end_ - after)));
      }
      buffer_.End_At(end_);
      fault.record = view(from, after);
      fault.following = view(after, std::min(end_, after + wanted));
      break;
    }
  }
  faults_.Found(fault);
  Finish(Is_Read_Failure(kind));
}

}  // namespace ostrevan::reminder_file
