// Today's local date, in the record shape the reminder run reads it in.
#pragma once

#include <cstdint>
#include <ctime>
#include <optional>

namespace ostrevan::platform {

// The year, month (1 to 12) and day of the month (1 to 31) of a calendar date.
struct date {
  std::int16_t da_year;
  std::int8_t da_day;
  std::int8_t da_mon;
};

// The C library's calls that give the date: the clock, which gives -1 when it cannot be read, and
// the conversion of its time to the local date and time, false when there is none. Tests give
// calls of their own that fail.
struct Clock {
  std::time_t (*now)();
  bool (*to_local)(std::time_t time, std::tm& local);
};
extern const Clock kSystemClock;

// Today's date from the clock and the local time zone; none when the clock cannot be read, or
// gives a time whose year does not fit the record.
std::optional<date> getdate(const Clock& clock = kSystemClock);

// The local date at `time`; none when it has none, or one whose year does not fit the record.
std::optional<date> Local_Date(std::time_t time, const Clock& clock = kSystemClock);

}  // namespace ostrevan::platform
