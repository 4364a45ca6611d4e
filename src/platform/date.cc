// Today's date from the C library's clock and time zone.
#include "platform/date.h"

#include <ctime>

namespace ostrevan::platform {

date getdate() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  if (const std::tm* converted = std::localtime(&now)) local = *converted;
  return date{static_cast<std::int16_t>(local.tm_year + 1900),
              static_cast<std::int8_t>(local.tm_mday), static_cast<std::int8_t>(local.tm_mon + 1)};
}

}  // namespace ostrevan::platform
