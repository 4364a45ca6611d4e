// Which yearly rules give a record's days, in the forms every calendar program expands alike: a
// start, an interval of 1 or 4 years and a last year, or a single event.
#pragma once

#include <cstdint>

#include "ics/page_days.h"

namespace ostrevan::ics {

// The calendar holds the days of these years, both included: from the first year that every
// calendar program takes a date of, to a last one that each of them expands a rule to. khal stops
// a rule without an end in 2037, so every rule ends.
inline constexpr int kFirstYear = 1971;
inline constexpr int kLastYear = 2199;

// A yearly event from `first_year` to `last_year`, every `interval` years; a single event where
// the two years are the same.
struct YearRule {
  std::uint8_t month;
  std::uint8_t day;
  int first_year;
  int interval;
  int last_year;
};

// Enough for the rules of every record.
inline constexpr int kMostRules = 16;

struct YearRules {
  YearRule rules[kMostRules];
  int count = 0;
};

// The rules whose days together are exactly `days` within kFirstYear to kLastYear, each day once,
// as the page's leap years pick them.
YearRules Year_Rules(const PageDays& days);

}  // namespace ostrevan::ics
