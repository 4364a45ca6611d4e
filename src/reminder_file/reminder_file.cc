// The record reader: the occasion up to ";", two signed decimal numbers, then white space.
#include "reminder_file/reminder_file.h"

#include <cstring>
#include <limits>

namespace ostrevan::reminder_file {

namespace {

constexpr char kSeparator = ';';
constexpr char kSentinel = '\0';  // neither white space, nor a sign, nor a digit

bool Is_White_Space(char c) {
  return c == ' ' || static_cast<unsigned char>(c - '\t') < 5;
}
int Digit_Value(char c) {
  return static_cast<unsigned char>(c - '0');
}  // 10 or more if no digit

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
  int digit = Digit_Value(*c);
  if (digit > 9) return false;
  std::int32_t magnitude = 0;
  do {
    magnitude = magnitude * 10 + digit;
    if (magnitude > kMagnitudeCap) magnitude = kMagnitudeCap;
    digit = Digit_Value(*++c);
  } while (digit <= 9);
  cursor = c;
  number.value = negative ? -magnitude : magnitude;
  number.fits = number.value >= std::numeric_limits<std::int16_t>::min() &&
                number.value <= std::numeric_limits<std::int16_t>::max();
  return true;
}

// The common "M;D" or "MM;DD" with a byte after it: reads both numbers without loops or
// unpredictable branches. False, with nothing read, for any other form, which Scan_Number then
// reads one rule at a time.
[[gnu::always_inline]] inline bool Scan_Short_Numbers(const char*& cursor, const char* end,
                                                      Number& month, Number& day) {
  constexpr std::ptrdiff_t kLongestShortForm = 6;  // "12;31" and the byte that ends the day
  const char* c = cursor;
  if (end - c < kLongestShortForm) return false;
  const int month_first = Digit_Value(c[0]);
  const int month_second = Digit_Value(c[1]);
  if (month_first > 9) return false;
  const bool two_digit_month = month_second <= 9;
  c += two_digit_month ? 2 : 1;
  if (*c != kSeparator) return false;
  const int day_first = Digit_Value(c[1]);
  const int day_second = Digit_Value(c[2]);
  if (day_first > 9) return false;
  const bool two_digit_day = day_second <= 9;
  c += two_digit_day ? 3 : 2;
  if (Digit_Value(*c) <= 9) return false;
  month = {two_digit_month ? month_first * 10 + month_second : month_first, true};
  day = {two_digit_day ? day_first * 10 + day_second : day_first, true};
  cursor = c;
  return true;
}

}  // namespace

ReminderFile::ReminderFile(platform::ByteSource& source, std::size_t initial_buffer_size)
    : text_(source), buffer_(new char[initial_buffer_size + 1]), capacity_(initial_buffer_size) {
  buffer_[0] = kSentinel;
}

std::optional<Entry> ReminderFile::Read_Next_Entry() {
  while (!finished_) {
    if (white_space_pending_ && !Skip_White_Space()) continue;
    Entry entry;
    switch (Scan_Record(entry)) {
      case Scan::kComplete:
        return entry;
      case Scan::kOutOfRange:
        break;
      case Scan::kIncomplete:
        finished_ = true;
        break;
      case Scan::kNeedMoreText:
        Read_More_Text();
        break;
    }
  }
  return std::nullopt;
}

// Goes on with the white space that closed the last record where the buffer cut it off.
bool ReminderFile::Skip_White_Space() {
  const char* const data = buffer_.get();
  while (Is_White_Space(data[position_])) ++position_;
  if (position_ == end_ && !text_.Ended()) {
    Read_More_Text();
    return false;
  }
  white_space_pending_ = false;
  return true;
}

ReminderFile::Scan ReminderFile::Scan_Record(Entry& entry) {
  const char* const record = buffer_.get() + position_;
  const char* const end = buffer_.get() + end_;
  const bool more_text = !text_.Ended();
  const Scan ran_out = more_text ? Scan::kNeedMoreText : Scan::kIncomplete;

  const auto* separator = static_cast<const char*>(std::memchr(record, kSeparator, end - record));
  if (separator == nullptr) return ran_out;
  if (separator == record) return Scan::kIncomplete;

  const char* cursor = separator + 1;
  Number month, day;
  if (!Scan_Short_Numbers(cursor, end, month, day)) {
    const bool month_has_digits = Scan_Number(cursor, month);
    if (cursor == end) return ran_out;
    if (!month_has_digits || *cursor != kSeparator) return Scan::kIncomplete;
    ++cursor;
    const bool day_has_digits = Scan_Number(cursor, day);
    if (cursor == end && more_text) return Scan::kNeedMoreText;
    // The data may end right after the day, but a read error there may have cut off more digits.
    if (!day_has_digits || (cursor == end && text_.Failed())) return Scan::kIncomplete;
  }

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
// growing the buffer when a single record fills it.
void ReminderFile::Read_More_Text() {
  char* const data = buffer_.get();
  const std::size_t kept = end_ - position_;
  std::memmove(data, data + position_, kept);
  position_ = 0;
  end_ = kept;
  if (end_ == capacity_) {
    const std::size_t grown_capacity = capacity_ * 2;
    std::unique_ptr<char[]> grown(new char[grown_capacity + 1]);
    std::memcpy(grown.get(), data, end_);
    buffer_ = std::move(grown);
    capacity_ = grown_capacity;
  }
  // A record is scanned again from its start after every read, so the buffer is filled whole
  // however little each read of the source brings.
  while (end_ < capacity_ && !text_.Ended()) {
    end_ += text_.Read(buffer_.get() + end_, capacity_ - end_);
  }
  buffer_[end_] = kSentinel;
}

}  // namespace ostrevan::reminder_file
