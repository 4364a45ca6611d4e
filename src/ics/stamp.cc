// The stamp from the environment's value, or from the file's time of change.
#include "ics/stamp.h"

namespace ostrevan::ics {

std::optional<std::int64_t> Epoch_Seconds(const char* text) {
  constexpr int kMostDigits = 18;
  if (text == nullptr || *text == '\0') return std::nullopt;
  std::int64_t seconds = 0;
  int digits = 0;
  for (; *text != '\0'; ++text, ++digits) {
    if (*text < '0' || *text > '9' || digits == kMostDigits) return std::nullopt;
    seconds = seconds * 10 + (*text - '0');
  }
  return seconds;
}

std::int64_t Calendar_Stamp(const char* source_date_epoch,
                            std::optional<std::int64_t> dates_changed_at) {
  return Epoch_Seconds(source_date_epoch).value_or(dates_changed_at.value_or(0));
}

}  // namespace ostrevan::ics
