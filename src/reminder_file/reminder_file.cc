// The reader of the reminder file: its buffer, its lines, and the loop over its records.
#include "reminder_file/reminder_file.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <string_view>

namespace ostrevan::reminder_file {

namespace {

constexpr char kSentinel = '\0';  // neither white space, nor a sign, nor a digit, nor ';'
constexpr std::size_t kPadding = std::max(kReadablePastEnd, kReadableFromOccasion);
constexpr std::string_view kByteOrderMark = "\xef\xbb\xbf";
constexpr std::size_t kNowhere = std::numeric_limits<std::size_t>::max();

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

// Where a record's text begins for a person: past the white space that only the first record
// can begin with, which belongs to its occasion.
const char* Past_White_Space(const char* text, const char* limit) {
  while (text < limit && Is_White_Space(*text)) ++text;
  return text;
}

}  // namespace

ReminderFile::ReminderFile(platform::ByteSource& source, FaultSink& faults,
                           std::size_t initial_buffer_size, std::size_t max_record_size)
    : input_(source),
      faults_(faults),
      max_record_size_(max_record_size),
      capacity_(std::min(initial_buffer_size, max_record_size + 1)) {
  if (Resize_Buffer(capacity_)) {
    Mark_End();
  } else {
    out_of_memory_ = finished_ = true;
  }
}

std::span<const Entry> ReminderFile::Read_Entries(std::span<Entry> room) {
  if (const std::size_t count = Read_Usual_Records(room); count > 0) return room.first(count);
  // Reading the next entry may refill the buffer, so it comes alone.
  const std::optional<Entry> entry = Read_Other_Entry();
  if (!entry) return {};
  room.front() = *entry;
  return room.first(1);
}

// Reads usual records into `room` until it is full or a record of another form comes; returns
// how many it read. Kept out of line: inlined into the caller's loop, it ran short of registers
// and took about a fifth longer.
[[gnu::noinline]] std::size_t ReminderFile::Read_Usual_Records(std::span<Entry> room) {
  // Before the first text is read, the buffer holds only sentinels, which no record matches.
  if (finished_ || white_space_pending_) return 0;
  // The place in the text is kept in a local, where the entries written cannot alias it.
  const char* const buffer = buffer_.get();
  const std::size_t end = end_;
  std::size_t position = position_;
  std::size_t count = 0;
  for (; count < room.size(); ++count) {
    const std::size_t taken = Read_Usual_Record(buffer + position, end - position, room[count]);
    if (taken == 0) break;
    position += taken;
  }
  position_ = position;
  if (count > 0) first_record_ = false;
  return count;
}

std::optional<Entry> ReminderFile::Read_Other_Entry() {
  while (!finished_) {
    if (at_start_ && !Skip_Byte_Order_Mark()) continue;
    if (white_space_pending_ && !Skip_White_Space()) continue;
    Entry entry;
    if (Read_Record(entry)) return entry;
  }
  return std::nullopt;
}

// Reads on at the record at hand; true when that gave an entry.
bool ReminderFile::Read_Record(Entry& entry) {
  const char* const record = Record();
  const char* const end = buffer_.get() + end_;
  const ScanOutcome outcome = Scan_Record(record, end, text_ended_, scan_, examined_);
  const char* const at = record + scan_.scanned;
  switch (outcome) {
    case ScanOutcome::kComplete:
      // The data may end right after the day, but a read error there may have cut off more
      // digits.
      if (at == end && text_failed_) {
        End_With(FaultKind::kReadError, at);
        return false;
      }
      return Take_Complete_Record(entry);
    case ScanOutcome::kNeedMoreText:
      Read_More_Text();
      return false;
    case ScanOutcome::kEndsInside: {
      if (text_failed_) {
        End_With(FaultKind::kReadError, at);
        return false;
      }
      // Unless all that is left is white space, which only the first record can begin with.
      const char* last = end;
      while (last > record && Is_White_Space(last[-1])) --last;
      if (last == record) {
        Finish(false);
      } else {
        End_With(FaultKind::kEndsInsideRecord, last - 1);
      }
      return false;
    }
    case ScanOutcome::kEmptyOccasion:
      End_With(Record_Before().empty() ? FaultKind::kEmptyOccasion : FaultKind::kSeparatorAfterDay,
               at);
      return false;
    case ScanOutcome::kMonthWithoutDigits:
      End_With(FaultKind::kMonthWithoutDigits, at);
      return false;
    case ScanOutcome::kNoSeparatorAfterMonth:
      End_With(FaultKind::kNoSeparatorAfterMonth, at);
      return false;
    case ScanOutcome::kDayWithoutDigits:
      End_With(FaultKind::kDayWithoutDigits, at);
      return false;
  }
  return false;
}

// Takes the record just scanned whole: an entry, or a record passed over; then the white space
// after it.
bool ReminderFile::Take_Complete_Record(Entry& entry) {
  const RecordScan whole = scan_;
  scan_ = RecordScan();
  const char* const record = Record();
  const char* const end = buffer_.get() + end_;
  const std::string_view occasion(record, whole.separator);
  const std::int32_t month = whole.month.Value();
  const std::int32_t day = whole.day.Value();

  if (occasion.find('\n') != std::string_view::npos) {
    const char* const last_line_feed = record + occasion.rfind('\n');
    Fault fault{.kind = FaultKind::kOccasionOfLines,
                .line = Line_At(record),
                .fault_line = Line_At(last_line_feed) + 1};
    fault.record = std::string_view(record, whole.scanned);
    fault.previous = Record_Before();
    fault.occasion = occasion;
    fault.first_record = first_record_;
    faults_.Found(fault);
  }
  bool listed = true;
  const auto pass_over = [&](FaultKind kind, const NumberScan& number, std::size_t number_end) {
    const char* const start = Past_White_Space(record, record + whole.separator);
    Fault fault{.kind = kind, .line = Line_At(start), .fault_line = Line_At(record + number.start)};
    fault.record = std::string_view(start, record + whole.scanned - start);
    fault.number = std::string_view(record + number.start, number_end - number.start);
    fault.month = month;
    fault.day = day;
    fault.first_record = first_record_;
    faults_.Found(fault);
    listed = false;
  };
  if (month < 1 || month > 12) {
    pass_over(FaultKind::kMonthOutOfRange, whole.month, whole.month_end);
  } else if (!Fits_Sixteen_Bits(day)) {
    pass_over(FaultKind::kDayOutOfRange, whole.day, whole.scanned);
  } else {
    entry.occasion = occasion;
    entry.month = static_cast<std::int16_t>(month);
    entry.day = static_cast<std::int16_t>(day);
  }
  first_record_ = false;
  previous_start_ = Past_White_Space(record, record + whole.separator) - buffer_.get();
  previous_end_ = position_ + whole.scanned;
  const char* cursor = record + whole.scanned;
  while (Is_White_Space(*cursor)) ++cursor;
  position_ = cursor - buffer_.get();
  white_space_pending_ = cursor == end;
  return listed;
}

// A UTF-8 byte order mark, as editors may put at the start of a text, is no part of it.
bool ReminderFile::Skip_Byte_Order_Mark() {
  const std::string_view text(Record(), end_ - position_);
  if (text.size() < kByteOrderMark.size() && !text_ended_ && kByteOrderMark.starts_with(text)) {
    Read_More_Text();
    return false;
  }
  if (text.starts_with(kByteOrderMark)) position_ += kByteOrderMark.size();
  at_start_ = false;
  return true;
}

// Goes on with the white space that closed the last record where the buffer cut it off. It is
// dropped as it is read, so that no run of it, however long, is held.
bool ReminderFile::Skip_White_Space() {
  while (Is_White_Space(buffer_.get()[position_])) ++position_;
  if (position_ == end_ && !text_ended_) {
    Read_More_Text();
    return false;
  }
  white_space_pending_ = false;
  return true;
}

// Keeps the unread part of the buffer, moved to its front with the end of the record before it
// where no white space came between, and reads more text after it, as much as the source has
// ready, growing the buffer when a single record fills it. Should the record at hand already
// hold more than the most a record may, or memory run out, that ends the entries.
void ReminderFile::Read_More_Text() {
  if (end_ - position_ > max_record_size_) {
    End_With(FaultKind::kRecordTooLarge, Record());
    return;
  }
  std::size_t keep_from = position_;
  if (previous_end_ == position_) {
    keep_from -= std::min(position_ - previous_start_, kRecordBeforeKept);
  } else {
    previous_end_ = kNowhere;
  }
  if (keep_from > 0) {
    first_line_ += Count_Line_Feeds(buffer_.get(), keep_from);
    counted_to_ = 0;
    counted_line_ = first_line_;
    std::memmove(buffer_.get(), buffer_.get() + keep_from, end_ - keep_from);
    position_ -= keep_from;
    end_ -= keep_from;
    if (previous_end_ != kNowhere) {
      previous_start_ -= std::min(previous_start_, keep_from);
      previous_end_ -= keep_from;
    }
  }
  if (end_ == capacity_) {
    // At most, room for the largest record, the byte after it that tells where it ends, and
    // what is kept of the record before.
    const std::size_t grown_capacity =
        std::min(capacity_ * 2, max_record_size_ + 1 + kRecordBeforeKept);
    if (!Resize_Buffer(grown_capacity)) {
      out_of_memory_ = true;
      Mark_End();
      Finish(false);
      return;
    }
    capacity_ = grown_capacity;
  }
  // The record at hand sees no more than one byte past the most it may hold, however much room
  // the record before leaves.
  const std::size_t room = std::min(capacity_ - end_, position_ + max_record_size_ + 1 - end_);
  end_ += input_.Read(buffer_.get() + end_, room);
  text_ended_ = input_.Ended();
  text_failed_ = input_.Failed();
  Mark_End();
}

// Resizes the buffer in place where the system can, as it can for large ones, so that growing it
// does not hold the old one and the new one at once. False, the buffer as it was, when memory
// ran out.
bool ReminderFile::Resize_Buffer(std::size_t capacity) {
  char* const resized = static_cast<char*>(std::realloc(buffer_.get(), capacity + kPadding));
  if (resized == nullptr) return false;
  static_cast<void>(buffer_.release());
  buffer_.reset(resized);
  return true;
}

void ReminderFile::Mark_End() {
  std::fill_n(buffer_.get() + end_, kPadding, kSentinel);
}

void ReminderFile::Finish(bool failed) {
  finished_ = true;
  failed_ = failed;
  faults_.Entries_Ended();
}

// The record before the one at hand, where no white space came between them.
std::string_view ReminderFile::Record_Before() const {
  if (previous_end_ != position_) return {};
  return {buffer_.get() + previous_start_, previous_end_ - previous_start_};
}

// Faults come in file order, so each line is counted on from the last one.
std::uint64_t ReminderFile::Line_At(const char* text) {
  const std::size_t offset = text - buffer_.get();
  if (offset < counted_to_) {
    counted_to_ = 0;
    counted_line_ = first_line_;
  }
  counted_line_ += Count_Line_Feeds(buffer_.get() + counted_to_, offset - counted_to_);
  counted_to_ = offset;
  return counted_line_;
}

// Hands on the fault that ends the entries, seen at `at`, and ends them.
void ReminderFile::End_With(FaultKind kind, const char* at) {
  const char* const record = Record();
  Fault fault{.kind = kind};
  fault.first_record = first_record_;
  switch (kind) {
    case FaultKind::kSeparatorAfterDay:
      fault.line = fault.fault_line = Line_At(at);
      fault.previous = Record_Before();
      break;
    case FaultKind::kReadError:
      fault.error_number = input_.Error_Number();
      break;
    case FaultKind::kRecordTooLarge:
      fault.line = fault.fault_line = Line_At(Past_White_Space(record, buffer_.get() + end_));
      fault.max_record_size = max_record_size_;
      break;
    default: {
      const char* const start = Past_White_Space(record, at);
      fault.line = Line_At(start);
      fault.fault_line = Line_At(at);
      // What the words may look at past the byte at fault is read on, after the text, so that
      // it is the same however the text came in.
      const std::size_t from = start - buffer_.get();
      const std::size_t after = at + 1 - buffer_.get();
      const auto view = [&](std::size_t first, std::size_t last) {
        return std::string_view(buffer_.get() + first, last - first);
      };
      std::size_t wanted;
      while ((wanted = Following_Wanted(view(from, after), view(after, end_), first_record_)) >
                 end_ - after &&
             !text_ended_) {
        if (end_ == capacity_) {
          if (!Resize_Buffer(capacity_ + kFollowingLookedAt)) break;
          capacity_ += kFollowingLookedAt;
        }
        end_ +=
            input_.Read(buffer_.get() + end_, std::min(capacity_ - end_, wanted - (end_ - after)));
        text_ended_ = input_.Ended();
      }
      Mark_End();
      fault.record = view(from, after);
      fault.following = view(after, std::min(end_, after + wanted));
      break;
    }
  }
  faults_.Found(fault);
  Finish(kind == FaultKind::kReadError || kind == FaultKind::kRecordTooLarge);
}

}  // namespace ostrevan::reminder_file
