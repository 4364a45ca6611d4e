// The record reader: the occasion up to ";", two signed decimal numbers, then white space.
#include "reminder_file/reminder_file.h"

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <new>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace ostrevan::reminder_file {

namespace {

constexpr char kSeparator = ';';
constexpr char kSentinel = '\0';  // neither white space, nor a sign, nor a digit

// How far ahead of a record's start its separators are looked for at once.
constexpr std::size_t kUsualReach = 64;
// Bytes past the end that may be looked at, all sentinels: the separators looked for ahead of a
// record and the few bytes after them, and the readable bytes promised after a short occasion.
constexpr std::size_t kPadding = std::max(kUsualReach + 4, kReadableFromOccasion);

// Bit i is set when text[i] is a separator, for i below kUsualReach.
std::uint64_t Separators_Ahead(const char* text) {
#if defined(__SSE2__)
  const __m128i separator = _mm_set1_epi8(kSeparator);
  const auto bits = [&](std::size_t offset) {
    const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + offset));
    // The mask of 16 bytes is 16 bits, already zero above them.
    return std::uint64_t{
        static_cast<std::uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(block, separator)))};
  };
  return bits(0) | bits(16) << 16 | bits(32) << 32 | bits(48) << 48;
#else
  std::uint64_t found = 0;
  for (std::size_t i = 0; i < kUsualReach; ++i) {
    found |= std::uint64_t{text[i] == kSeparator} << i;
  }
  return found;
#endif
}

// The index of the lowest bit set, or 64 when none is. Widened from unsigned, as the usual
// record's offsets and digits all are, so that no sign extension lies on their path.
std::size_t Lowest_Bit(std::uint64_t bits) {
  return static_cast<unsigned>(std::countr_zero(bits));
}

// The digit's value; 10 or more for any other byte.
unsigned Digit_Value(char c) {
  return static_cast<unsigned>(static_cast<unsigned char>(c)) - '0';
}

// Any magnitude past this one is out of the 16-bit range; counting stops there, so that no run of
// digits can overflow.
constexpr std::int32_t kMagnitudeCap = -std::int32_t{std::numeric_limits<std::int16_t>::min()} + 1;

// How many line feeds [text, text + size) holds. It is counted for all the text read, so the
// vector loop takes 64 bytes a round: half the instructions of a round of 16.
std::uint64_t Count_Line_Feeds(const char* text, std::size_t size) {
  std::uint64_t count = 0;
  std::size_t i = 0;
#if defined(__SSE2__)
  const __m128i line_feed = _mm_set1_epi8('\n');
  const auto matches_at = [&](std::size_t offset) {
    return _mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(text + offset)),
                          line_feed);
  };
  while (size - i >= 64) {
    // Each byte counts the line feeds of its column, four a round, so up to 63 rounds.
    __m128i columns = _mm_setzero_si128();
    for (const std::size_t stop = i + 64 * std::min<std::size_t>((size - i) / 64, 63); i < stop;
         i += 64) {
      const __m128i pair_a = _mm_add_epi8(matches_at(i), matches_at(i + 16));
      const __m128i pair_b = _mm_add_epi8(matches_at(i + 32), matches_at(i + 48));
      columns = _mm_sub_epi8(columns, _mm_add_epi8(pair_a, pair_b));
    }
    const __m128i sums = _mm_sad_epu8(columns, _mm_setzero_si128());
    count += static_cast<std::uint64_t>(_mm_cvtsi128_si32(sums)) +
             static_cast<std::uint64_t>(_mm_extract_epi16(sums, 4));
  }
#endif
  for (; i < size; ++i) count += text[i] == '\n';
  return count;
}

constexpr std::size_t kShownLineBytes = 60;
constexpr std::size_t kMebibyte = 1024 * 1024;
constexpr std::size_t kShownNumberBytes = 24;

// The usual record: both separators within kUsualReach bytes of its start, a month and a day of
// one or two digits, and one line end before the next record. False, with nothing read, for any
// other form, which Scan_Record then reads rule by rule. The text read runs up to `end`.
[[gnu::always_inline]] inline bool Read_Usual_Record(const char* buffer, std::size_t& position,
                                                     std::size_t end, Entry& entry) {
  const char* const record = buffer + position;
  std::uint64_t separators = Separators_Ahead(record);
  const std::size_t occasion_length = Lowest_Bit(separators);
  separators &= separators - 1;
  if (separators == 0 || occasion_length == 0) return false;
  const std::size_t month_end = Lowest_Bit(separators);
  const std::size_t month_length = month_end - occasion_length - 1;
  if (month_length - 1 > 1) return false;  // neither one digit nor two
  const unsigned month_first = Digit_Value(record[occasion_length + 1]);
  const unsigned month_last = Digit_Value(record[month_end - 1]);
  const unsigned day_first = Digit_Value(record[month_end + 1]);
  const unsigned day_second = Digit_Value(record[month_end + 2]);
  const bool two_digit_day = day_second <= 9;
  const std::size_t day_end = month_end + (two_digit_day ? 3 : 2);
  // The line end and the byte after it must be text already read, not the sentinel.
  if (month_first > 9 || month_last > 9 || day_first > 9 || position + day_end + 1 >= end ||
      record[day_end] != '\n' || Is_White_Space(record[day_end + 1])) {
    return false;
  }
  // One digit or two, told by arithmetic rather than by branches that would often be mispredicted.
  const unsigned second_month_digit = static_cast<unsigned>(month_length) - 1;
  const unsigned month = month_first + second_month_digit * (9 * month_first + month_last);
  // A month that is never listed is told of by the rule-by-rule reading.
  if (month - 1 > 11) return false;
  entry.occasion = std::string_view(record, occasion_length);
  entry.month = static_cast<std::int16_t>(month);
  entry.day = static_cast<std::int16_t>(day_first + two_digit_day * (9 * day_first + day_second));
  position += day_end + 1;
  return true;
}

bool Fits_Sixteen_Bits(std::int32_t value) {
  return value >= std::numeric_limits<std::int16_t>::min() &&
         value <= std::numeric_limits<std::int16_t>::max();
}

}  // namespace

// Goes on reading a number from `at` in `record`, whose text stops at `end`: white space, an
// optional sign, then digits, up to the first byte that is none of these, which is left unread.
void ReminderFile::Go_On_Reading_Number(const char* record, const char* end, std::size_t& at,
                                        NumberScan& number) {
  using Phase = NumberScan::Phase;
  const char* c = record + at;
  if (number.phase == Phase::kWhiteSpace) {
    while (Is_White_Space(*c)) ++c;
    if (c != end) {
      number.start = c - record;
      number.phase = Phase::kSignRead;
      if (*c == '-' || *c == '+') number.negative = *c++ == '-';
    }
  }
  if (number.phase == Phase::kSignRead && c != end && Digit_Value(*c) <= 9) {
    number.phase = Phase::kDigits;
  }
  if (number.phase == Phase::kDigits) {
    for (unsigned digit; (digit = Digit_Value(*c)) <= 9; ++c) {
      number.magnitude =
          std::min(number.magnitude * 10 + static_cast<std::int32_t>(digit), kMagnitudeCap);
    }
  }
  at = c - record;
}

ReminderFile::ReminderFile(platform::ByteSource& source, platform::Diagnostics& diagnostics,
                           std::size_t initial_buffer_size, std::size_t max_record_size)
    : input_(source),
      diagnostics_(diagnostics),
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
  if (finished_ || white_space_pending_) return 0;
  // The place in the text is kept in a local, where the entries written cannot alias it.
  const char* const buffer = buffer_.get();
  const std::size_t end = end_;
  std::size_t position = position_;
  std::size_t count = 0;
  while (count < room.size() && Read_Usual_Record(buffer, position, end, room[count])) ++count;
  position_ = position;
  return count;
}

std::optional<Entry> ReminderFile::Read_Other_Entry() {
  while (!finished_) {
    if (white_space_pending_ && !Skip_White_Space()) continue;
    Entry entry;
    switch (Scan_Record(entry)) {
      case Scan::kComplete:
        return entry;
      case Scan::kPassedOver:
        break;
      case Scan::kIncomplete:
        // A read error further on did not end these entries: the data did.
        Finish(false);
        break;
      case Scan::kIncompleteAtReadError:
        Tell_Read_Error();
        Finish(true);
        break;
      case Scan::kRanOut:
        if (text_failed_) {
          Tell_Read_Error();
        } else {
          Tell_Text_Ending_Inside_A_Record();
        }
        Finish(text_failed_);
        break;
      case Scan::kNeedMoreText:
        if (!Read_More_Text()) {
          if (!out_of_memory_) Tell_Record_Too_Large();
          Finish(!out_of_memory_);
        }
        break;
    }
  }
  return std::nullopt;
}

void ReminderFile::Finish(bool failed) {
  finished_ = true;
  failed_ = failed;
  if (passed_over_ > kPassedOverTold) {
    platform::Message message;
    message << kFileName << ": " << passed_over_ - kPassedOverTold
            << " more records were passed over, never to be listed";
    diagnostics_.Tell(message.View());
  }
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

ReminderFile::Scan ReminderFile::Scan_Record(Entry& entry) {
  using Step = RecordScan::Step;
  using Phase = NumberScan::Phase;
  const char* const record = buffer_.get() + position_;
  const char* const end = buffer_.get() + end_;
  const Scan ran_out = text_ended_ ? Scan::kRanOut : Scan::kNeedMoreText;
  RecordScan& scan = scan_;

  if (scan.step == Step::kOccasion) {
    const char* const from = record + scan.scanned;
    const auto* separator = static_cast<const char*>(std::memchr(from, kSeparator, end - from));
    if (separator == nullptr) {
      scan.scanned = end - record;
      return ran_out;
    }
    if (separator == record)
      return Tell_Incomplete(record, "the occasion is empty: the record begins with ';'", false);
    scan.separator = separator - record;
    scan.scanned = scan.separator + 1;
    scan.step = Step::kMonth;
  }
  if (scan.step == Step::kMonth) {
    Go_On_Reading_Number(record, end, scan.scanned, scan.month);
    const char* const after_month = record + scan.scanned;
    if (after_month == end) return ran_out;
    if (scan.month.phase != Phase::kDigits) {
      return Tell_Incomplete(after_month, "the month has no digits", true);
    }
    if (*after_month != kSeparator) {
      return Tell_Incomplete(after_month, "no ';' right after the month", true);
    }
    scan.month_end = scan.scanned++;
    scan.step = Step::kDay;
  }
  Go_On_Reading_Number(record, end, scan.scanned, scan.day);
  const char* cursor = record + scan.scanned;
  const bool day_has_digits = scan.day.phase == Phase::kDigits;
  if (cursor == end && !day_has_digits) return ran_out;
  if (cursor == end && !text_ended_) return Scan::kNeedMoreText;
  if (!day_has_digits) return Tell_Incomplete(cursor, "the day has no digits", true);
  // The data may end right after the day, but a read error there may have cut off more digits.
  if (cursor == end && text_failed_) return Scan::kIncompleteAtReadError;

  const RecordScan whole = scan;
  scan_ = RecordScan();
  const std::int32_t month = whole.month.Value();
  const std::int32_t day = whole.day.Value();
  Scan result = Scan::kComplete;
  if (month < 1 || month > 12) {
    Tell_Passed_Over(record, whole.month, whole.month_end, "month", "is not 1 to 12");
    result = Scan::kPassedOver;
  } else if (!Fits_Sixteen_Bits(day)) {
    Tell_Passed_Over(record, whole.day, whole.scanned, "day", "lies outside -32768 to 32767");
    result = Scan::kPassedOver;
  } else {
    entry.occasion = std::string_view(record, whole.separator);
    entry.month = static_cast<std::int16_t>(month);
    entry.day = static_cast<std::int16_t>(day);
  }
  while (Is_White_Space(*cursor)) ++cursor;
  position_ = cursor - buffer_.get();
  white_space_pending_ = cursor == end;
  return result;
}

// Keeps the unread part of the buffer, moved to its front, and reads more text after it, as much
// as the source has ready, growing the buffer when a single record fills it. False, with nothing
// read, when that record already holds more than the most a record may, or when memory ran out.
bool ReminderFile::Read_More_Text() {
  const std::size_t kept = end_ - position_;
  if (kept > max_record_size_) return false;
  if (position_ > 0) {
    first_line_ += Count_Line_Feeds(buffer_.get(), position_);
    std::memmove(buffer_.get(), buffer_.get() + position_, kept);
    position_ = 0;
    end_ = kept;
  }
  if (end_ == capacity_) {
    // At most, room for the largest record and the byte after it that tells where it ends.
    const std::size_t grown_capacity = std::min(capacity_ * 2, max_record_size_ + 1);
    if (!Resize_Buffer(grown_capacity)) {
      out_of_memory_ = true;
      Mark_End();
      return false;
    }
    capacity_ = grown_capacity;
  }
  end_ += input_.Read(buffer_.get() + end_, capacity_ - end_);
  text_ended_ = input_.Ended();
  text_failed_ = input_.Failed();
  Mark_End();
  return true;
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

std::uint64_t ReminderFile::Line_At(const char* text) const {
  return first_line_ + Count_Line_Feeds(buffer_.get(), text - buffer_.get());
}

// Tells of the record that ends the entries at `where`: what is wrong there, and with `show`,
// the byte found there and the text of its line up to it, from the record's start at the
// earliest. The rest of the line may not have been read, and it is not waited for.
ReminderFile::Scan ReminderFile::Tell_Incomplete(const char* where, std::string_view what,
                                                 bool show) {
  platform::Message message;
  message << kFileName << ':' << Line_At(where) << ": " << what;
  if (show) {
    message << ", found ";
    message.Quote(std::string_view(where, 1), '\'');
    message << " in ";
    Quote_Line_Up_To(message, where + 1);
  }
  message << "; the records from it on were not read";
  diagnostics_.Tell(message.View());
  return Scan::kIncomplete;
}

// Tells of the text that ends inside a record, unless all that is left of it is white space.
void ReminderFile::Tell_Text_Ending_Inside_A_Record() {
  const char* const record = buffer_.get() + position_;
  const char* last = buffer_.get() + end_;
  while (last > record && Is_White_Space(last[-1])) --last;
  if (last == record) return;
  platform::Message message;
  message << kFileName << ':' << Line_At(last - 1) << ": the file ends inside a record, in ";
  Quote_Line_Up_To(message, last);
  message << "; it is not listed";
  diagnostics_.Tell(message.View());
}

// Quotes the text of the current record's line before `end`, from the record's start at the
// earliest; of a long one, only its last bytes.
void ReminderFile::Quote_Line_Up_To(platform::Message& message, const char* end) const {
  const char* const record = buffer_.get() + position_;
  const char* line = end - 1;
  while (line > record && line[-1] != '\n') --line;
  std::string_view text(line, end - line);
  if (text.size() > kShownLineBytes) {
    message << "...";
    text.remove_prefix(text.size() - kShownLineBytes);
  }
  message.Quote(text);
}

void ReminderFile::Tell_Passed_Over(const char* record, const NumberScan& number,
                                    std::size_t number_end, std::string_view what,
                                    std::string_view rule) {
  if (++passed_over_ > kPassedOverTold) return;
  const std::string_view text(record + number.start, number_end - number.start);
  platform::Message message;
  message << kFileName << ':' << Line_At(record + number.start) << ": " << what << ' '
          << text.substr(0, kShownNumberBytes) << (text.size() > kShownNumberBytes ? "..." : "")
          << ' ' << rule << ": the record is never listed";
  diagnostics_.Tell(message.View());
}

void ReminderFile::Tell_Record_Too_Large() {
  platform::Message message;
  message << kFileName << ':' << Line_At(buffer_.get() + position_) << ": a record of more than ";
  if (max_record_size_ % kMebibyte == 0) {
    message << max_record_size_ / kMebibyte << " MiB";
  } else {
    message << max_record_size_ << " bytes";
  }
  message << " begins here; the records from it on were not read";
  diagnostics_.Tell(message.View());
}

void ReminderFile::Tell_Read_Error() {
  platform::Message message;
  message << kFileName << ": " << std::strerror(input_.Error_Number());
  diagnostics_.Tell(message.View());
}

}  // namespace ostrevan::reminder_file
