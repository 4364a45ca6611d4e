// Day numbers within the year and the reminder window: which noted dates lie how many days
// ahead of today, across the end of the year and with leap days counted.
#pragma once

#include <cstdint>
#include <optional>

namespace ostrevan::calendar {

inline constexpr int kMonthsInYear = 12;

// Whether `month` is a month of the year, 1 to 12: no other month has a day number.
constexpr bool Is_Month(int month) {
  return static_cast<unsigned>(month - 1) < kMonthsInYear;
}

// The reminder window: a noted date is listed from this many days ahead until its day.
inline constexpr int kStartWarn = 14;

// Gregorian: every fourth year, but of the centuries only those divisible by 400.
bool Is_Leap_Year(int year);

// The common-year day number of `Dy` in `Month`, 1 January being day 1. `Dy` is added to the
// days before the month as it stands, so day 0 or day 40 give the numbers just before or past
// the month. A month outside 1 to 12 has no day number.
std::optional<int> Find_Day_In_Year(std::int16_t Month, std::int16_t Dy);

// Today's day number in `year`.
int Today_Day_In_Year(std::int16_t month, std::int16_t day, int year);

// The day number of a noted date as seen from today (day number `today` of `year`): a date of
// early January that has already passed counts on into next year. None when the month is invalid.
std::optional<int> Entry_Day_In_Year(std::int16_t month, std::int16_t day, int today, int year);

// Whether a date `gap` days ahead lies within the next `start_warn` days, today included.
constexpr bool Is_Within_Window(int gap, int start_warn) {
  return gap >= 0 && gap <= start_warn;
}

}  // namespace ostrevan::calendar
