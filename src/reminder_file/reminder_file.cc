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

struct Number {
  std::int32_t value;
  bool fits;  // in 16 bits
};

// Any magnitude past this one is out of the 16-bit range; counting stops there, so that no run of
// digits can overflow.
constexpr std::int32_t kMagnitudeCap = -std::int32_t{std::numeric_limits<std::int16_t>::min()} + 1;

// Reads white space, an optional sign, then digits up to the first non-digit, which is left
// unread; false when no digit came. Stops at the sentinel too: the caller tells by `cursor`
// whether the buffer ran out.
[[gnu::always_inline]] inline bool Scan_Number(const char*& cursor, Number& number) {
  const char* c = cursor;
  while (Is_White_Space(*c)) ++c;
  const bool negative = *c == '-';
  if (*c == '-' || *c == '+') ++c;
  cursor = c;
  unsigned digit = Digit_Value(*c);
  if (digit > 9) return false;
  std::int32_t magnitude = 0;
  do {
    magnitude = magnitude * 10 + static_cast<std::int32_t>(digit);
    if (magnitude > kMagnitudeCap) magnitude = kMagnitudeCap;
    digit = Digit_Value(*++c);
  } while (digit <= 9);
  cursor = c;
  number.value = negative ? -magnitude : magnitude;
  number.fits = number.value >= std::numeric_limits<std::int16_t>::min() &&
                number.value <= std::numeric_limits<std::int16_t>::max();
  return true;
}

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
  entry.occasion = std::string_view(record, occasion_length);
  entry.month =
      static_cast<std::int16_t>(month_first + second_month_digit * (9 * month_first + month_last));
  entry.day = static_cast<std::int16_t>(day_first + two_digit_day * (9 * day_first + day_second));
  position += day_end + 1;
  return true;
}

}  // namespace

ReminderFile::ReminderFile(platform::ByteSource& source, std::size_t initial_buffer_size,
                           std::size_t max_record_size)
    : input_(source),
      max_record_size_(max_record_size),
      capacity_(std::min(initial_buffer_size, max_record_size + 1)) {
  Resize_Buffer(capacity_);
  Mark_End();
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
    const Scan scan = Scan_Record(entry);
    switch (scan) {
      case Scan::kComplete:
        return entry;
      case Scan::kOutOfRange:
        break;
      case Scan::kIncomplete:
      case Scan::kIncompleteAtReadError:
        finished_ = true;
        // A read error further on did not end these entries: the data did.
        failed_ = scan == Scan::kIncompleteAtReadError;
        break;
      case Scan::kRanOut:
        finished_ = true;
        failed_ = text_failed_;
        break;
      case Scan::kNeedMoreText:
        if (!Read_More_Text()) finished_ = failed_ = true;
        break;
    }
  }
  return std::nullopt;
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
  const char* const record = buffer_.get() + position_;
  const char* const end = buffer_.get() + end_;
  const bool more_text = !text_ended_;
  const Scan ran_out = more_text ? Scan::kNeedMoreText : Scan::kRanOut;

  const auto* separator = static_cast<const char*>(std::memchr(record, kSeparator, end - record));
  if (separator == nullptr) return ran_out;
  if (separator == record) return Scan::kIncomplete;

  const char* cursor = separator + 1;
  Number month, day;
  const bool month_has_digits = Scan_Number(cursor, month);
  if (cursor == end) return ran_out;
  if (!month_has_digits || *cursor != kSeparator) return Scan::kIncomplete;
  ++cursor;
  const bool day_has_digits = Scan_Number(cursor, day);
  if (cursor == end && !day_has_digits) return ran_out;
  if (cursor == end && more_text) return Scan::kNeedMoreText;
  // The data may end right after the day, but a read error there may have cut off more digits.
  if (!day_has_digits) return Scan::kIncomplete;
  if (cursor == end && text_failed_) return Scan::kIncompleteAtReadError;

  while (Is_White_Space(*cursor)) ++cursor;
  position_ = cursor - buffer_.get();
  white_space_pending_ = cursor == end;
  if (!month.fits || !day.fits) return Scan::kOutOfRange;
  entry.occasion = std::string_view(record, separator - record);
  entry.month = static_cast<std::int16_t>(month.value);
  entry.day = static_cast<std::int16_t>(day.value);
  return Scan::kComplete;
}

// Keeps the unread part of the buffer, moved to its front, and fills the rest with more text,
// growing the buffer when a single record fills it. False, with nothing read, when that record
// already holds more than the most a record may.
bool ReminderFile::Read_More_Text() {
  const std::size_t kept = end_ - position_;
  if (kept > max_record_size_) return false;
  std::memmove(buffer_.get(), buffer_.get() + position_, kept);
  position_ = 0;
  end_ = kept;
  if (end_ == capacity_) {
    // At most, room for the largest record and the byte after it that tells where it ends.
    const std::size_t grown_capacity = std::min(capacity_ * 2, max_record_size_ + 1);
    Resize_Buffer(grown_capacity);
    capacity_ = grown_capacity;
  }
  // A record is scanned again from its start after every read, so the buffer is filled whole
  // however little each read of the source brings.
  while (end_ < capacity_ && !input_.Ended()) {
    end_ += input_.Read(buffer_.get() + end_, capacity_ - end_);
  }
  text_ended_ = input_.Ended();
  text_failed_ = input_.Failed();
  Mark_End();
  return true;
}

// Resizes the buffer in place where the system can, as it can for large ones, so that growing it
// does not hold the old one and the new one at once.
void ReminderFile::Resize_Buffer(std::size_t capacity) {
  char* const resized = static_cast<char*>(std::realloc(buffer_.get(), capacity + kPadding));
  if (resized == nullptr) throw std::bad_alloc();
  static_cast<void>(buffer_.release());
  buffer_.reset(resized);
}

void ReminderFile::Mark_End() {
  std::fill_n(buffer_.get() + end_, kPadding, kSentinel);
}

}  // namespace ostrevan::reminder_file
