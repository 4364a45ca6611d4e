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

// Today's date from the system's clock and local time zone; none when the clock cannot be read,
// or gives a time whose year does not fit the record.
std::optional<date> getdate();

// The local date at `time`; none when it has none, or one whose year does not fit the record.
std::optional<date> Local_Date(std::time_t time);

}  // namespace ostrevan::platform
