// Today's local date, in the record shape the reminder run reads it in.
#pragma once

#include <cstdint>

namespace ostrevan::platform {

// The year, month (1 to 12) and day of the month (1 to 31) of a calendar date.
struct date {
  std::int16_t da_year;
  std::int8_t da_day;
  std::int8_t da_mon;
};

// Reads today's date from the C library's local time.
date getdate();

}  // namespace ostrevan::platform
