// Day numbers, the year-end and leap rules, and the window bounds.
#include "calendar/calendar.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace ostrevan::calendar {
namespace {

TEST(FindDayInYear, AddsDaysBeforeMonth) {
  EXPECT_EQ(Find_Day_In_Year(1, 1), 1);
  EXPECT_EQ(Find_Day_In_Year(3, 1), 60);
  EXPECT_EQ(Find_Day_In_Year(12, 31), 365);
  // The day is not checked against the month's length.
  EXPECT_EQ(Find_Day_In_Year(2, 30), 61);
  EXPECT_EQ(Find_Day_In_Year(3, 0), 59);
  EXPECT_EQ(Find_Day_In_Year(3, -5), 54);
}

TEST(FindDayInYear, NoneOutsideMonths1To12) {
  EXPECT_EQ(Find_Day_In_Year(0, 5), std::nullopt);
  EXPECT_EQ(Find_Day_In_Year(13, 1), std::nullopt);
  EXPECT_EQ(Find_Day_In_Year(-1, 1), std::nullopt);
}

TEST(FindDayInYear, NoWrapAt16BitEnds) {
  EXPECT_EQ(Find_Day_In_Year(12, 32767), 334 + 32767);
  EXPECT_EQ(Find_Day_In_Year(1, -32768), -32768);
}

TEST(IsLeapYear, FollowsTheGregorianRule) {
  EXPECT_TRUE(Is_Leap_Year(2024));
  EXPECT_TRUE(Is_Leap_Year(2000));
  EXPECT_TRUE(Is_Leap_Year(2400));
  EXPECT_FALSE(Is_Leap_Year(2023));
  EXPECT_FALSE(Is_Leap_Year(1900));
  EXPECT_FALSE(Is_Leap_Year(2100));
}

struct GapCase {
  int year, today_month, today_day;
  std::int16_t month, day;
  std::optional<int> gap;  // none: the entry has no day number
};

void PrintTo(const GapCase& c, std::ostream* os) {
  *os << "today " << c.year << "-" << c.today_month << "-" << c.today_day << ", entry " << c.month
      << "/" << c.day;
}

class EntryGap : public ::testing::TestWithParam<GapCase> {};

TEST_P(EntryGap, FromToday) {
  const GapCase& c = GetParam();
  const int today = Today_Day_In_Year(c.today_month, c.today_day, c.year);
  const std::optional<int> day_in_year = Entry_Day_In_Year(c.month, c.day, today, c.year);
  ASSERT_EQ(day_in_year.has_value(), c.gap.has_value());
  if (c.gap) {
    EXPECT_EQ(*day_in_year - today, *c.gap);
  }
}

INSTANTIATE_TEST_SUITE_P(
    , EntryGap,
    ::testing::Values(
        // 28 December of a leap year: today is day 363, and January counts on past day 366.
        GapCase{2028, 12, 28, 1, 5, 8}, GapCase{2028, 12, 28, 12, 30, 2},
        GapCase{2028, 12, 28, 12, 1, -27}, GapCase{2028, 12, 28, 2, 29, -303},
        GapCase{2028, 12, 28, 1, 1, 4},
        // 20 February of a common year: 29 February and 1 March are the same day.
        GapCase{2027, 2, 20, 2, 29, 9}, GapCase{2027, 2, 20, 3, 1, 9},
        // 28 February of a leap year.
        GapCase{2028, 2, 28, 2, 29, 1}, GapCase{2028, 2, 28, 3, 1, 2},
        GapCase{2028, 2, 28, 3, 14, 15},
        // 31 December of a common year: only 1 to 14 January move to the next year.
        GapCase{2027, 12, 31, 12, 31, 0}, GapCase{2027, 12, 31, 1, 1, 1},
        GapCase{2027, 12, 31, 1, 14, 14}, GapCase{2027, 12, 31, 1, 15, -350},
        // 31 December of a leap year.
        GapCase{2028, 12, 31, 1, 14, 14},
        // Early January: a January date still ahead stays in this year.
        GapCase{2027, 1, 3, 1, 10, 7}, GapCase{2027, 1, 3, 1, 15, 12},
        GapCase{2027, 1, 3, 1, 20, 17}, GapCase{2027, 1, 3, 1, 1, 363},
        // Centuries that are not leap years count February as in a common year.
        GapCase{2100, 2, 28, 3, 1, 1}, GapCase{2100, 2, 20, 2, 29, 9},
        GapCase{2000, 2, 28, 3, 1, 2},
        // A day of 0 is the last day of the month before.
        GapCase{2027, 2, 25, 3, 0, 3},
        // Months outside the year have no day number.
        GapCase{2027, 1, 1, 0, 1, std::nullopt}, GapCase{2027, 12, 20, 13, 1, std::nullopt}),
    [](const ::testing::TestParamInfo<GapCase>& info) {
      const GapCase& c = info.param;
      return std::to_string(c.year * 10000 + c.today_month * 100 + c.today_day) + "To" +
             std::to_string(c.month) + "_" + std::to_string(c.day);
    });

TEST(IsWithinWindow, TodayTo14DaysAhead) {
  EXPECT_FALSE(Is_Within_Window(-1, 14));
  EXPECT_TRUE(Is_Within_Window(0, 14));
  EXPECT_TRUE(Is_Within_Window(14, 14));
  EXPECT_FALSE(Is_Within_Window(15, 14));
}

}  // namespace
}  // namespace ostrevan::calendar
