// The forms of a date that address books and calendars write, and the dates that are none.
#include "import/date_values.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <optional>
#include <utility>

namespace ostrevan::import {
namespace {

TEST(DateValues, ReadsTheFormsOfADate) {
  const std::pair<const char*, std::optional<MonthDay>> cases[] = {
      {"1980-04-18", MonthDay{4, 18}},
      {"19800418", MonthDay{4, 18}},
      {"--0418", MonthDay{4, 18}},
      {"--04-18", MonthDay{4, 18}},
      {"1604-06-19", MonthDay{6, 19}},
      {"1980-4-8", MonthDay{4, 8}},
      {" 1953-10-15T23:10:00Z ", MonthDay{10, 15}},
      {"1980-04-18 ", MonthDay{4, 18}},
      {"  --0418  ", MonthDay{4, 18}},
      {"19531015T231000-0500", MonthDay{10, 15}},
      {"2001-02-29", MonthDay{2, 29}},
      {"0000-12-31", MonthDay{12, 31}},
      {"1980-02-30", std::nullopt},
      {"1980-13-01", std::nullopt},
      {"1980-00-10", std::nullopt},
      {"1980-04-00", std::nullopt},
      {"1980-04", std::nullopt},
      {"1980", std::nullopt},
      {"--04", std::nullopt},
      {"---18", std::nullopt},
      {"circa 1800", std::nullopt},
      {"", std::nullopt},
      {"1980-04-18x", std::nullopt},
      {"198004181", std::nullopt},
  };
  for (const auto& [value, date] : cases) EXPECT_EQ(Read_Date(value), date) << value;
}

// Each month's last day, of any year, is read, and the day after it is none.
TEST(DateValues, KnowsEachMonthsLastDay) {
  constexpr int kLastDays[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  for (int month = 1; month <= 12; ++month) {
    const int last = kLastDays[month - 1];
    for (const char* form : {"1981-%02d-%02d", "--%02d%02d"}) {
      char value[16];
      std::snprintf(value, sizeof value, form, month, last);
      EXPECT_EQ(Read_Date(value), (MonthDay{month, last})) << value;
      std::snprintf(value, sizeof value, form, month, last + 1);
      EXPECT_EQ(Read_Date(value), std::nullopt) << value;
    }
  }
}

}  // namespace
}  // namespace ostrevan::import
