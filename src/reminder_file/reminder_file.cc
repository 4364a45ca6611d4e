// The record reader: the occasion up to ";", two signed decimal numbers, then white space.
#include "reminder_file/reminder_file.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <limits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace ostrevan::reminder_file {

namespace {

constexpr char kSeparator = ';';
constexpr char kSentinel = '\0';     // neither white space, nor a sign, nor a digit
// Bytes past the end that may be looked at, all sentinels: the scanning loops' look-ahead, and
// the readable bytes promised after a short occasion.
constexpr std::size_t kPadding = std::max(std::size_t{2}, kReadableFromOccasion);

bool Is_White_Space(char c) {
  return c == ' ' || static_cast<unsigned char>(c - '\t') < 5;
}
// The digit's value; 10 or more for any other byte.
int Digit_Value(char c) {
  return static_cast<unsigned char>(c - '0');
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

}  // namespace

ReminderFile::ReminderFile(platform::ByteSource& source, std::size_t initial_buffer_size)
    : text_(source),
      buffer_(new char[initial_buffer_size + kPadding]),
      capacity_(initial_buffer_size),
      separators_(new std::uint32_t[kIndexCapacity]) {
  Mark_End();
}

std::optional<Entry> ReminderFile::Read_Next_Entry() {
  while (!finished_) {
    if (white_space_pending_ && !Skip_White_Space()) continue;
    Entry entry;
    if (Read_Usual_Record(entry)) return entry;
    const Scan scan = Scan_Record(entry);
    Drop_Separators_Before_Position();
    switch (scan) {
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

// The usual record: a month and a day of one or two digits, and one line end before the next
// record. Read straight from the separator index; false, with nothing read, for any other form,
// which Scan_Record then reads rule by rule.
bool ReminderFile::Read_Usual_Record(Entry& entry) {
  if (separator_count_ - next_separator_ < 2 && !Index_More_Separators()) return false;
  const char* const data = buffer_.get();
  const std::size_t occasion_end = separators_[next_separator_];
  const std::size_t month_end = separators_[next_separator_ + 1];
  const std::size_t month_length = month_end - occasion_end - 1;
  if (occasion_end == position_ || month_length < 1 || month_length > 2) return false;
  const int month_first = Digit_Value(data[occasion_end + 1]);
  const int month_last = Digit_Value(data[month_end - 1]);
  const int day_first = Digit_Value(data[month_end + 1]);
  const int day_second = Digit_Value(data[month_end + 2]);
  const bool two_digit_day = day_second <= 9;
  const std::size_t day_end = month_end + (two_digit_day ? 3 : 2);
  // The line end and the byte after it must be text already read, not the sentinel.
  if (month_first > 9 || month_last > 9 || day_first > 9 || day_end + 1 >= end_ ||
      data[day_end] != '\n' || Is_White_Space(data[day_end + 1])) {
    return false;
  }
  // One digit or two, told by arithmetic rather than by branches that would often be mispredicted.
  const int second_month_digit = static_cast<int>(month_length) - 1;
  entry.occasion = std::string_view(data + position_, occasion_end - position_);
  entry.month =
      static_cast<std::int16_t>(month_first + second_month_digit * (9 * month_first + month_last));
  entry.day = static_cast<std::int16_t>(day_first + two_digit_day * (9 * day_first + day_second));
  position_ = day_end + 1;
  next_separator_ += 2;
  return true;
}

// Indexes the separators from indexed_end_ on, as far as the text and the index's room go, after
// dropping those already passed. False when fewer than two lie ahead even so.
bool ReminderFile::Index_More_Separators() {
  // Offsets are 32 bits: a record of gigabytes is read rule by rule.
  if (end_ > std::numeric_limits<std::uint32_t>::max()) return false;
  std::uint32_t* const index = separators_.get();
  std::memmove(index, index + next_separator_,
               (separator_count_ - next_separator_) * sizeof *index);
  separator_count_ -= next_separator_;
  next_separator_ = 0;
  const char* const data = buffer_.get();
  std::size_t at = indexed_end_;
  std::size_t count = separator_count_;
#if defined(__SSE2__)
  constexpr std::size_t kBlock = 64;
  constexpr int kUnconditionalWrites = 8;
  const __m128i separators = _mm_set1_epi8(kSeparator);
  const auto matches = [&](std::size_t offset) {
    return _mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(data + offset)),
                          separators);
  };
  const auto bits = [](__m128i matched) {
    return static_cast<std::uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(matched)));
  };
  for (; end_ - at >= kBlock && kIndexCapacity - count >= kBlock + kUnconditionalWrites;
       at += kBlock) {
    const __m128i first = matches(at), second = matches(at + 16), third = matches(at + 32),
                  fourth = matches(at + 48);
    std::uint64_t found = bits(first) | bits(second) << 16 | bits(third) << 32 | bits(fourth) << 48;
    // A match is a byte of all ones, -1: the negated sum of the four is each byte's count of
    // matches, and the sum of absolute differences adds those up.
    const __m128i per_byte =
        _mm_sub_epi8(_mm_setzero_si128(),
                     _mm_add_epi8(_mm_add_epi8(first, second), _mm_add_epi8(third, fourth)));
    const __m128i halves = _mm_sad_epu8(per_byte, _mm_setzero_si128());
    const int found_count = _mm_cvtsi128_si32(halves) + _mm_extract_epi16(halves, 4);
    // How many separators a block holds varies from block to block, so a loop that stops at the
    // last one would be mispredicted all the time: eight are written regardless, and the count
    // says how many of them are real.
    std::uint32_t* const block_index = index + count;
    for (int i = 0; i < kUnconditionalWrites; ++i, found &= found - 1) {
      block_index[i] = static_cast<std::uint32_t>(at + std::countr_zero(found));
    }
    for (int i = kUnconditionalWrites; found != 0; ++i, found &= found - 1) {
      block_index[i] = static_cast<std::uint32_t>(at + std::countr_zero(found));
    }
    count += found_count;
  }
  if (end_ - at >= kBlock) {  // the index is full
    separator_count_ = count;
    indexed_end_ = at;
    return count >= 2;
  }
#endif
  for (; at < end_ && count < kIndexCapacity; ++at) {
    if (data[at] == kSeparator) index[count++] = static_cast<std::uint32_t>(at);
  }
  separator_count_ = count;
  indexed_end_ = at;
  return count >= 2;
}

// After a record read rule by rule: the index goes on from the new position.
void ReminderFile::Drop_Separators_Before_Position() {
  if (position_ >= indexed_end_) {
    next_separator_ = separator_count_ = 0;
    indexed_end_ = position_;
    return;
  }
  while (next_separator_ < separator_count_ && separators_[next_separator_] < position_) {
    ++next_separator_;
  }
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
  const bool month_has_digits = Scan_Number(cursor, month);
  if (cursor == end) return ran_out;
  if (!month_has_digits || *cursor != kSeparator) return Scan::kIncomplete;
  ++cursor;
  const bool day_has_digits = Scan_Number(cursor, day);
  if (cursor == end && more_text) return Scan::kNeedMoreText;
  // The data may end right after the day, but a read error there may have cut off more digits.
  if (!day_has_digits || (cursor == end && text_.Failed())) return Scan::kIncomplete;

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
  next_separator_ = separator_count_ = indexed_end_ = 0;
  if (end_ == capacity_) {
    const std::size_t grown_capacity = capacity_ * 2;
    std::unique_ptr<char[]> grown(new char[grown_capacity + kPadding]);
    std::memcpy(grown.get(), data, end_);
    buffer_ = std::move(grown);
    capacity_ = grown_capacity;
  }
  // A record is scanned again from its start after every read, so the buffer is filled whole
  // however little each read of the source brings.
  while (end_ < capacity_ && !text_.Ended()) {
    end_ += text_.Read(buffer_.get() + end_, capacity_ - end_);
  }
  Mark_End();
}

void ReminderFile::Mark_End() {
  std::fill_n(buffer_.get() + end_, kPadding, kSentinel);
}

}  // namespace ostrevan::reminder_file
