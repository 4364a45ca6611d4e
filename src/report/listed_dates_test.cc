// Which dates are listed, and with what gap, held against a count of days of its own: every day
// of whole years as today, against every month's days and the days just outside them.
#include "report/listed_dates.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "calendar/calendar.h"
#include "day_count.h"

namespace ostrevan::report {
namespace {

using testing::Days_In_Month;
using testing::Is_Gregorian_Leap_Year;
using testing::Serial_Day;

constexpr int kStartWarn = 14;

// Days from 1 January of `year` to the first of `month`, by adding up the months' lengths.
int Days_Before_Month(int year, int month) {
  int days = 0;
  for (int earlier = 1; earlier < month; ++earlier) days += Days_In_Month(year, earlier);
  return days;
}

// How many days ahead of today (`today_month`, `today_day`) the noted date lies.
long Expected_Gap(int year, int today_month, int today_day, int month, int day) {
  const long today = Serial_Day(year, today_month, today_day);
  if (day >= 1 && day <= Days_In_Month(year, month)) {
    long gap = Serial_Day(year, month, day) - today;
    // Early January counts as next year's once it has passed.
    if (gap < 0 && month == 1 && day <= 14) gap = Serial_Day(year + 1, month, day) - today;
    return gap;
  }
  if (month == 2 && day == 29) return Serial_Day(year, 3, 1) - today;  // a common year's leap day
  // Days outside the month count on from the days before it as they are in a common year; the
  // leap day is added from day 60 on, except to February's own days. A day of 0 or less in
  // January never counts as next year's.
  const int common_year_number = Days_Before_Month(2027, month) + day;
  const bool after_leap_day =
      Is_Gregorian_Leap_Year(year) && month != 2 && common_year_number >= 60;
  const long today_number = today - Serial_Day(year, 1, 1) + 1;
  return common_year_number + (after_leap_day ? 1 : 0) - today_number;
}

TEST(ListedDates, ListEveryDateOfTheWindowWithItsGapThroughWholeYears) {
  for (const int year : {2027, 2028, 2100}) {
    for (int today_month = 1; today_month <= 12; ++today_month) {
      for (int today_day = 1; today_day <= Days_In_Month(year, today_month); ++today_day) {
        const int today = calendar::Today_Day_In_Year(static_cast<std::int16_t>(today_month),
                                                      static_cast<std::int16_t>(today_day), year);
        ASSERT_EQ(today, Serial_Day(year, today_month, today_day) - Serial_Day(year, 1, 1) + 1)
            << "today's day number on " << year << "-" << today_month << "-" << today_day;
        ListedDates listed(Window{today, year, kStartWarn});
        for (int month = 1; month <= 12; ++month) {
          // Day 0, the month's days and a few past its end; and days about the last of those
          // whose entry lines' leads are worked out in advance.
          for (int day = -2; day <= 105; ++day) {
            if (day > Days_In_Month(year, month) + 3 && day < 95) continue;
            const long gap = Expected_Gap(year, today_month, today_day, month, day);
            const EntryLead* const lead =
                listed.Find(static_cast<std::int16_t>(month), static_cast<std::int16_t>(day));
            const std::string expected = gap >= 0 && gap <= kStartWarn
                                             ? std::to_string(month) + " " + std::to_string(day) +
                                                   " ---> " + std::to_string(gap) + " days before "
                                             : "(not listed)";
            ASSERT_EQ(lead ? std::string(lead->text, lead->length) : "(not listed)", expected)
                << "today " << year << "-" << today_month << "-" << today_day << ", noted " << month
                << "/" << day;
          }
        }
      }
    }
  }
}

TEST(ListedDates, ListNoMonthOutsideTheYear) {
  ListedDates listed(Window{calendar::Today_Day_In_Year(12, 28, 2028), 2028, kStartWarn});
  for (const std::int16_t month : {-1, 0, 13, 32767}) {
    for (const std::int16_t day : {-32768, 1, 30, 32767}) {
      EXPECT_EQ(listed.Find(month, day), nullptr) << month << "/" << day;
    }
  }
}

}  // namespace
}  // namespace ostrevan::report
