// The grammar of a record of the reminder file, "%[^;];%d;%d\n": the quick reading of the usual
// record, and the rule-by-rule reading of any record, both over the text [record, end).
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "calendar/calendar.h"
#include "reminder_file/fault.h"
#include "reminder_file/padded_text.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace ostrevan::reminder_file {

inline constexpr char kSeparator = ';';

// How far ahead of a record's start the quick reading looks at once; it reads up to four bytes
// further, past the month's separator, the day and the line end.
inline constexpr std::size_t kUsualReach = 64;
static_assert(PaddedText::kPadding >= kUsualReach + 4);

// The white space that the numbers' reading skips and that closes a record: space, and tab to
// carriage return.
inline bool Is_White_Space(char c) {
  return c == ' ' || static_cast<unsigned char>(c - '\t') < 5;
}

// Past the run of white space at `text`; the sentinels after the text stop it at the text's end.
inline const char* Past_White_Space(const char* text) {
  while (Is_White_Space(*text)) ++text;
  return text;
}

// One record of the file.
struct Entry {
  // Every byte up to the ";", line ends included; valid until the next read.
  PaddedText occasion;
  std::int16_t month;  // 1 to 12
  std::int16_t day;
};

namespace grammar_detail {

// Bit i is set, for i below kUsualReach, when text[i] is a separator or a line feed, and perhaps
// when it is one of a few other bytes, which the reading then looks at for itself.
inline std::uint64_t Separators_And_Line_Feeds_Ahead(const char* text) {
#if defined(__SSE2__)
  // One comparison finds both: ';' is 0x3b and '\n' 0x0a, which differ only in the bits of 0x31,
  // so a byte with those bits set is 0x3b for either. So it is for '\v', '\x1a', '\x1b', '*',
  // '+' and ':', which seldom come before a record's separator.
  const __m128i bits_either_has = _mm_set1_epi8(0x31);
  const __m128i separator = _mm_set1_epi8(kSeparator);
  const auto bits = [&](std::size_t offset) {
    const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + offset));
    const __m128i found = _mm_cmpeq_epi8(_mm_or_si128(block, bits_either_has), separator);
    // The mask of 16 bytes is 16 bits, already zero above them.
    return std::uint64_t{static_cast<std::uint32_t>(_mm_movemask_epi8(found))};
  };
  return bits(0) | bits(16) << 16 | bits(32) << 32 | bits(48) << 48;
#else
  std::uint64_t found = 0;
  for (std::size_t i = 0; i < kUsualReach; ++i) {
    found |= std::uint64_t{text[i] == kSeparator || text[i] == '\n'} << i;
  }
  return found;
#endif
}

// The index of the lowest bit set, or 64 when none is. Widened from unsigned, as the usual
// record's offsets and digits all are, so that no sign extension lies on their path.
inline std::size_t Lowest_Bit(std::uint64_t bits) {
  return static_cast<unsigned>(std::countr_zero(bits));
}

}  // namespace grammar_detail

// The digit's value; 10 or more for any other byte.
inline unsigned Digit_Value(char c) {
  return static_cast<unsigned>(static_cast<unsigned char>(c)) - '0';
}

// The usual record at the start of `text`: an occasion of one line, both separators within
// kUsualReach bytes of its start, a month of 1 to 12 and a day of one or two digits each, and one
// line end before the next record, which must already be in the text. Returns the bytes it takes,
// line end included, and fills `entry`; 0, with nothing read, for any other form, which
// Scan_Record then reads rule by rule.
[[gnu::always_inline]] inline std::size_t Read_Usual_Record(const PaddedText& text, Entry& entry) {
  using grammar_detail::Lowest_Bit;
  const char* const record = text.data();
  const std::size_t size = text.size();
  std::uint64_t stops = grammar_detail::Separators_And_Line_Feeds_Ahead(record);
  const std::size_t occasion_length = Lowest_Bit(stops);
  stops &= stops - 1;
  if (stops == 0 || occasion_length == 0) return 0;
  const std::size_t month_end = Lowest_Bit(stops);
  const std::size_t month_length = month_end - occasion_length - 1;
  if (month_length - 1 > 1) return 0;  // neither one digit nor two
  const unsigned month_first = Digit_Value(record[occasion_length + 1]);
  const unsigned month_last = Digit_Value(record[month_end - 1]);
  const unsigned day_first = Digit_Value(record[month_end + 1]);
  const unsigned day_second = Digit_Value(record[month_end + 2]);
  const bool two_digit_day = day_second <= 9;
  const std::size_t day_end = month_end + (two_digit_day ? 3 : 2);
  // Anything found in place of either separator, a line feed in the occasion above all, makes
  // no usual record; the line end and the byte after it must be text already read, not the
  // sentinel.
  if (record[occasion_length] != kSeparator || record[month_end] != kSeparator || month_first > 9 ||
      month_last > 9 || day_first > 9 || day_end + 1 >= size || record[day_end] != '\n' ||
      Is_White_Space(record[day_end + 1])) {
    return 0;
  }
  // One digit or two, told by arithmetic rather than by branches that would often be mispredicted.
  const unsigned second_month_digit = static_cast<unsigned>(month_length) - 1;
  const unsigned month = month_first + second_month_digit * (9 * month_first + month_last);
  // A month that is never listed is told of by the rule-by-rule reading.
  if (!calendar::Is_Month(static_cast<int>(month))) return 0;
  entry.occasion = text.First(occasion_length);
  entry.month = static_cast<std::int16_t>(month);
  entry.day = static_cast<std::int16_t>(day_first + two_digit_day * (9 * day_first + day_second));
  return day_end + 1;
}

// A number read so far: white space, then an optional sign, then digits.
struct NumberScan {
  enum class Phase : std::uint8_t { kWhiteSpace, kSignRead, kDigits };
  Phase phase = Phase::kWhiteSpace;
  bool negative = false;
  std::int32_t magnitude = 0;  // capped just past the 16-bit range
  std::size_t start = 0;       // where its sign or first digit stands, from the record's start
  std::int32_t Value() const { return negative ? -magnitude : magnitude; }
};

// How far the rule-by-rule reading of one record has got, kept while more text is read for it,
// so that a record that arrives in many small pieces is still scanned only once.
struct RecordScan {
  // Of a record that ends the entries, why; the faults of a whole record are the reader's.
  FaultKind fault = FaultKind::kEndsInsideRecord;
  enum class Step : std::uint8_t { kOccasion, kMonth, kDay };
  Step step = Step::kOccasion;
  std::size_t scanned = 0;    // bytes from the record's start
  std::size_t separator = 0;  // where the occasion's ";" stands
  std::size_t month_end = 0;  // where the ";" after the month stands
  NumberScan month;
  NumberScan day;
};

// What the rule-by-rule reading of a record came to.
enum class ScanOutcome : std::uint8_t {
  kComplete,      // up to the day's last digit, at `scanned`
  kNeedMoreText,  // the text read so far ends inside the record
  kFault,         // a fault that ends the entries, `fault`, lies at `scanned`
};

// Goes on reading the record at the start of `text`, all the buffer holds, from where `scan`
// stopped; `text_ended` says that no more text will come after it. `examined` counts the bytes
// looked at. The record may end the entries with kEmptyOccasion, kMonthWithoutDigits,
// kNoSeparatorAfterMonth, kDayWithoutDigits or kEndsInsideRecord.
ScanOutcome Scan_Record(const PaddedText& text, bool text_ended, RecordScan& scan,
                        std::uint64_t& examined);

}  // namespace ostrevan::reminder_file
