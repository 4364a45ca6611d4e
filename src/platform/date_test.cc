// The local date of a clock's time, past the 32-bit end of 2038 and across 2100's February.
#include "platform/date.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <optional>

namespace ostrevan::platform {
namespace {

void Use_Universal_Time() {
#ifdef _WIN32
  _putenv_s("TZ", "UTC0");
  _tzset();
#else
  setenv("TZ", "UTC0", 1);
  tzset();
#endif
}

struct DateAt {
  std::int64_t seconds;  // since 1970 began, in universal time
  int year, month, day;
};

TEST(LocalDate, ReadsDatesPastTheEndOfThirtyTwoBitTime) {
  Use_Universal_Time();
  static_assert(sizeof(std::time_t) >= 8, "the clock must read past 19 January 2038");
  for (const DateAt& at : {DateAt{2147483647, 2038, 1, 19},  // the last second of 32-bit time
                           DateAt{2147483648, 2038, 1, 19}, DateAt{2147558400, 2038, 1, 20},
                           DateAt{4107499200, 2100, 2, 28}, DateAt{4107542400, 2100, 3, 1},
                           DateAt{1798416000, 2026, 12, 28}}) {
    const std::optional<date> local = Local_Date(static_cast<std::time_t>(at.seconds));
    ASSERT_TRUE(local.has_value()) << at.seconds;
    EXPECT_EQ(local->da_year, at.year) << at.seconds;
    EXPECT_EQ(local->da_mon, at.month) << at.seconds;
    EXPECT_EQ(local->da_day, at.day) << at.seconds;
  }
}

TEST(LocalDate, HasNoneForAYearBeyondTheRecord) {
  Use_Universal_Time();
  // Some ten million years on: no year of 16 bits, and on some systems no local time at all.
  EXPECT_EQ(Local_Date(static_cast<std::time_t>(std::int64_t{1} << 48)), std::nullopt);
}

}  // namespace
}  // namespace ostrevan::platform
