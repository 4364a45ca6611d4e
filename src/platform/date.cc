// Today's date from the C library's clock and time zone.
#include "platform/date.h"

#include <limits>

namespace ostrevan::platform {

namespace {

bool To_Local_Time(std::time_t time, std::tm& local) {
#ifdef _WIN32
  return localtime_s(&local, &time) == 0;
#else
  return localtime_r(&time, &local) != nullptr;
#endif
}

}  // namespace

const Clock kSystemClock{[] { return std::time(nullptr); }, To_Local_Time};

std::optional<date> getdate(const Clock& clock) {
  const std::time_t now = clock.now();
  if (now == static_cast<std::time_t>(-1)) return std::nullopt;
  return Local_Date(now, clock);
}

std::optional<date> Local_Date(std::time_t time, const Clock& clock) {
  std::tm local{};
  if (!clock.to_local(time, local)) return std::nullopt;
  // tm_year counts from 1900, and is compared before adding, which could overflow.
  constexpr int kYearsBefore = 1900;
  if (local.tm_year < std::numeric_limits<std::int16_t>::min() - kYearsBefore ||
      local.tm_year > std::numeric_limits<std::int16_t>::max() - kYearsBefore) {
    return std::nullopt;
  }
  return date{static_cast<std::int16_t>(kYearsBefore + local.tm_year),
              static_cast<std::int8_t>(local.tm_mday), static_cast<std::int8_t>(local.tm_mon + 1)};
}

}  // namespace ostrevan::platform
