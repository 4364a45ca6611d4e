// Today's local date, in the record shape the reminder run reads it in.
#pragma once

#include <cstdint>
#include <ctime>
#include <optional>

namespace ostrevan::platform {

struct date {
  std::int16_t da_year;
  std::int8_t da_day;
  std::int8_t da_mon;
};

// The C library's clock (-1 when it cannot be read) and local time (false when there is none);
// tests give calls that fail.
struct Clock {
  std::time_t (*now)();
  bool (*to_local)(std::time_t time, std::tm& local);
};
extern const Clock kSystemClock;

// None when the clock cannot be read, or its year does not fit the record.
std::optional<date> getdate(const Clock& clock = kSystemClock);

// None when `time` has no local date, or its year does not fit the record.
std::optional<date> Local_Date(std::time_t time, const Clock& clock = kSystemClock);

}  // namespace ostrevan::platform
