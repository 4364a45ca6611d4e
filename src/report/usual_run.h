// The page's usual path: the usual records read the quick way from the reader's text ahead, and
// their entry lines put into the page's free room as fixed-size blocks.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>

#include "calendar/calendar.h"
#include "reminder_file/padded_text.h"
#include "reminder_file/record_grammar.h"
#include "reminder_file/reminder_file.h"
#include "report/listed_dates.h"
#include "shared/text_output.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace ostrevan::report {

// How far ahead of a record's start the quick reading looks at once; it reads four bytes further.
inline constexpr std::size_t kUsualReach = 64;
static_assert(reminder_file::PaddedText::kPadding >= kUsualReach + 4);

namespace usual_run_detail {

// Bit i is set, for i below kUsualReach, when text[i] is a separator or a line feed, and perhaps
// when it is one of a few other bytes, which the reading then looks at for itself.
inline std::uint64_t Separators_And_Line_Feeds_Ahead(const char* text) {
#if defined(__SSE2__)
  // One comparison finds both: ';' is 0x3b and '\n' 0x0a, which differ only in the bits of 0x31,
  // so a byte with those bits set is 0x3b for either. So it is for '\v', '\x1a', '\x1b', '*',
  // '+' and ':', which seldom come before a record's separator.
  const __m128i bits_either_has = _mm_set1_epi8(0x31);
  const __m128i separator = _mm_set1_epi8(reminder_file::kSeparator);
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
    found |= std::uint64_t{text[i] == reminder_file::kSeparator || text[i] == '\n'} << i;
  }
  return found;
#endif
}

// 64 when none is set. Widened from unsigned, as the offsets and digits all are, so that no sign
// extension lies on their path.
inline std::size_t Lowest_Bit(std::uint64_t bits) {
  return static_cast<unsigned>(std::countr_zero(bits));
}

}  // namespace usual_run_detail

// An occasion of one line, both separators within kUsualReach, a month of 1 to 12 and a day of
// one or two digits, one line feed, and the next record already in the text. Returns the bytes it
// takes; 0 for any other form, which is read rule by rule.
[[gnu::always_inline]] inline std::size_t Read_Usual_Record(const reminder_file::PaddedText& text,
                                                            reminder_file::Entry& entry) {
  using usual_run_detail::Lowest_Bit;
  const char* const record = text.data();
  const std::size_t size = text.size();
  std::uint64_t stops = usual_run_detail::Separators_And_Line_Feeds_Ahead(record);
  const std::size_t occasion_length = Lowest_Bit(stops);
  stops &= stops - 1;
  if (stops == 0 || occasion_length == 0) return 0;
  const std::size_t month_end = Lowest_Bit(stops);
  const std::size_t month_length = month_end - occasion_length - 1;
  if (month_length - 1 > 1) return 0;  // neither one digit nor two
  const unsigned month_first = reminder_file::Digit_Value(record[occasion_length + 1]);
  const unsigned month_last = reminder_file::Digit_Value(record[month_end - 1]);
  const unsigned day_first = reminder_file::Digit_Value(record[month_end + 1]);
  const unsigned day_second = reminder_file::Digit_Value(record[month_end + 2]);
  const bool two_digit_day = day_second <= 9;
  const std::size_t day_end = month_end + (two_digit_day ? 3 : 2);
  // Anything found in place of either separator, a line feed in the occasion above all, makes
  // no usual record; the line end and the byte after it must be text already read, not the
  // sentinel.
  if (record[occasion_length] != reminder_file::kSeparator ||
      record[month_end] != reminder_file::kSeparator || month_first > 9 || month_last > 9 ||
      day_first > 9 || day_end + 1 >= size || record[day_end] != '\n' ||
      reminder_file::Is_White_Space(record[day_end + 1])) {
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

// While `take(entry)` returns true; returns the bytes read.
template <typename Take>
[[gnu::always_inline]] inline std::size_t Read_Usual_Records(const reminder_file::PaddedText& text,
                                                             Take&& take) {
  std::size_t position = 0;
  reminder_file::Entry entry;
  for (std::size_t taken; (taken = Read_Usual_Record(text.After(position), entry)) != 0;) {
    position += taken;
    if (!take(entry)) break;
  }
  return position;
}

struct UsualRun {
  bool read_any;    // at least one usual record was read
  bool listed_any;  // at least one entry line was written
};

// Takes the usual records ahead in `dates`, and writes the entry lines of those listed.
UsualRun Write_Usual_Run(reminder_file::ReminderFile& dates, ListedDates& listed,
                         shared::TextOutput& page);

}  // namespace ostrevan::report
