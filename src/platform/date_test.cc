// The local date of a clock's time: in time zones far from universal time, past the 32-bit end
// of 2038, across 2100's February, and to the ends of the years the record holds; and none when
// the C library's clock or its conversion fails.
#include "platform/date.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <optional>

namespace ostrevan::platform {
namespace {

// A time zone as POSIX writes it: "UTC0", or "XXX-14" for fourteen hours east of universal time.
void Use_Time_Zone(const char* zone) {
#ifdef _WIN32
  _putenv_s("TZ", zone);
  _tzset();
#else
  setenv("TZ", zone, 1);
  tzset();
#endif
}

void Use_Universal_Time() {
  Use_Time_Zone("UTC0");
}

struct DateAt {
  std::int64_t seconds;  // since 1970 began, in universal time
  int year, month, day;
};

TEST(LocalDate, ReadsPast32BitTime) {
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

TEST(LocalDate, IsOfTheLocalTimeZone) {
  // 31 December 2027 at 23:30 and at 00:30 universal time.
  constexpr std::int64_t kLateOnNewYearsEve = 1830295800, kEarlyOnNewYearsEve = 1830213000;
  struct ZoneCase {
    const char* zone;
    std::int64_t seconds;
    int year, month, day;
  };
  for (const ZoneCase& c : {ZoneCase{"UTC0", kLateOnNewYearsEve, 2027, 12, 31},
                            ZoneCase{"XXX-14", kEarlyOnNewYearsEve, 2027, 12, 31},
                            ZoneCase{"XXX-1", kLateOnNewYearsEve, 2028, 1, 1},
                            ZoneCase{"XXX+1", kEarlyOnNewYearsEve, 2027, 12, 30},
                            ZoneCase{"XXX+12", kEarlyOnNewYearsEve, 2027, 12, 30},
                            ZoneCase{"XXX-14", kLateOnNewYearsEve, 2028, 1, 1}}) {
    Use_Time_Zone(c.zone);
    const std::optional<date> local = Local_Date(static_cast<std::time_t>(c.seconds));
    ASSERT_TRUE(local.has_value()) << c.zone;
    EXPECT_EQ((std::array<int, 3>{local->da_year, local->da_mon, local->da_day}),
              (std::array<int, 3>{c.year, c.month, c.day}))
        << c.zone << " at " << c.seconds;
  }
  Use_Universal_Time();
}

#ifndef _WIN32
// Noon, universal time, of a date of the proleptic Gregorian calendar, by the C library's count.
std::time_t Noon_Of(int year, int month, int day) {
  std::tm noon{};
  noon.tm_year = year - 1900;
  noon.tm_mon = month - 1;
  noon.tm_mday = day;
  noon.tm_hour = 12;
  return timegm(&noon);
}

TEST(LocalDate, Reads16BitYearsToBothEnds) {
  Use_Universal_Time();
  struct YearEnd {
    int year, month, day;
    bool fits;
  };
  for (const YearEnd& at : {YearEnd{32767, 12, 31, true}, YearEnd{32768, 1, 1, false},
                            YearEnd{-32768, 1, 1, true}, YearEnd{-32769, 12, 31, false}}) {
    const std::optional<date> local = Local_Date(Noon_Of(at.year, at.month, at.day));
    ASSERT_EQ(local.has_value(), at.fits) << at.year;
    if (local) {
      EXPECT_EQ((std::array<int, 3>{local->da_year, local->da_mon, local->da_day}),
                (std::array<int, 3>{at.year, at.month, at.day}));
    }
  }
}
#endif

TEST(LocalDate, NoneBeyond16BitsOrLibrary) {
  Use_Universal_Time();
  // Some ten million years on: no year of 16 bits. Far past that, no year the C library can
  // count at all, or none that its year count from 1900 can hold without overflowing.
  for (const int shift : {48, 56, 62}) {
    EXPECT_EQ(Local_Date(static_cast<std::time_t>(std::int64_t{1} << shift)), std::nullopt)
        << shift;
  }
}

// Clocks whose calls fail, or give a fixed time: 1 January 2027 at noon, universal time.
constexpr std::time_t kNewYearsNoon = 1798804800;
std::time_t Fixed_Time() {
  return kNewYearsNoon;
}
std::time_t Failed_Clock_Call() {
  return static_cast<std::time_t>(-1);
}
bool Failed_Conversion(std::time_t, std::tm&) {
  return false;
}

TEST(Today, NoneIfClockOrConversionFails) {
  Use_Universal_Time();
  const std::optional<date> today = getdate(Clock{Fixed_Time, kSystemClock.to_local});
  ASSERT_TRUE(today.has_value());
  EXPECT_EQ((std::array<int, 3>{today->da_year, today->da_mon, today->da_day}),
            (std::array<int, 3>{2027, 1, 1}));
  // The clock call itself fails, which its -1 tells; the conversion fails for a time whose
  // year is well within the record's.
  EXPECT_EQ(getdate(Clock{Failed_Clock_Call, kSystemClock.to_local}), std::nullopt);
  EXPECT_EQ(getdate(Clock{Fixed_Time, Failed_Conversion}), std::nullopt);
  EXPECT_EQ(Local_Date(kNewYearsNoon, Clock{Fixed_Time, Failed_Conversion}), std::nullopt);
}

}  // namespace
}  // namespace ostrevan::platform
