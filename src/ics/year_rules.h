// Which yearly rules give a day of the years the leap years pick, written so that every calendar
// program expands them alike: a start year and an interval, nothing more.
#pragma once

#include <cstdint>
#include <span>

#include "ics/page_days.h"

namespace ostrevan::ics {

// The calendar's events begin in this year: its pages, and those of the years after it.
inline constexpr int kFirstYear = 1970;

// A yearly event from `first_year` on, every `interval` years.
struct YearRule {
  int first_year;
  int interval;
};

// The rules whose years together are exactly those of `day`, each year once, from kFirstYear on.
// 29 February is one rule of every year, which the calendar programs skip where it has no such
// day; another day of the leap years alone needs a rule for each kind of leap year there is in
// 400 years.
std::span<const YearRule> Year_Rules(const YearlyDay& day);

}  // namespace ostrevan::ics
