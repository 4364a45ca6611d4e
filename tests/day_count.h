// A count of days of the tests' own, written apart from the program's calendar, to hold the
// program's day numbers and gaps against.
#pragma once

namespace ostrevan::testing {

inline bool Is_Gregorian_Leap_Year(int year) {
  return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
}

inline int Days_In_Month(int year, int month) {
  constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return month == 2 && Is_Gregorian_Leap_Year(year) ? 29 : kDays[month - 1];
}

// Days since 1 March of year 0 of the proleptic Gregorian calendar.
inline long Serial_Day(int year, int month, int day) {
  if (month <= 2) --year;
  const long era_year = year;
  const int shifted_month = (month + 9) % 12;
  return era_year * 365 + era_year / 4 - era_year / 100 + era_year / 400 +
         (153 * shifted_month + 2) / 5 + day - 1;
}

}  // namespace ostrevan::testing
