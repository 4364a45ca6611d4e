// Day numbers of dates within the year, and the leap and year-end rules that shift them.
#include "calendar/calendar.h"

#include <array>

namespace ostrevan::calendar {

namespace {

constexpr int kDaysInCommonYear = 365;
constexpr int kFirstDayOfMarch = 60;  // in a common year; also 29 February in a leap year
constexpr std::int16_t kFebruary = 2;
// Noted dates of 1 to this many January count as next year's once they have passed this year.
constexpr int kNextYearJanuaryDays = 14;

// Days before each month in a common year, January first.
constexpr std::array<int, kMonthsInYear> kMonthOffsets = {0,   31,  59,  90,  120, 151,
                                                          181, 212, 243, 273, 304, 334};

// Counts the leap day of `year` into a day number of a date in `Month`: from 1 March on, and for
// the days of next January counted on from this year's end, the number is one higher.
int Leap_Adjust(int Day_In_Yr, std::int16_t Month, int year) {
  if (Is_Leap_Year(year) && Day_In_Yr >= kFirstDayOfMarch && Month != kFebruary)
    return Day_In_Yr + 1;
  return Day_In_Yr;
}

}  // namespace

bool Is_Leap_Year(int year) {
  return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
}

std::optional<int> Find_Day_In_Year(std::int16_t Month, std::int16_t Dy) {
  if (!Is_Month(Month)) return std::nullopt;
  // Wider than the 16-bit fields, so that no day value can wrap around into the window.
  return kMonthOffsets[Month - 1] + Dy;
}

int Today_Day_In_Year(std::int16_t month, std::int16_t day, int year) {
  return Leap_Adjust(Find_Day_In_Year(month, day).value_or(0), month, year);
}

std::optional<int> Entry_Day_In_Year(std::int16_t month, std::int16_t day, int today, int year) {
  std::optional<int> day_in_year = Find_Day_In_Year(month, day);
  if (!day_in_year) return std::nullopt;
  if (*day_in_year >= 1 && *day_in_year <= kNextYearJanuaryDays && *day_in_year < today) {
    *day_in_year += kDaysInCommonYear;
  }
  return Leap_Adjust(*day_in_year, month, year);
}

}  // namespace ostrevan::calendar
