// When the calendar was made, as its events say it: the same for the same file on every run and
// every machine, never the clock's time.
#pragma once

#include <cstdint>
#include <optional>

namespace ostrevan::ics {

// The seconds of SOURCE_DATE_EPOCH's `text`: decimal digits alone, at most 18 of them; none for
// any other text.
std::optional<std::int64_t> Epoch_Seconds(const char* text);

// SOURCE_DATE_EPOCH's seconds where it has some; else `dates_changed_at`, when the file read was
// last changed; else 0, the start of 1970.
std::int64_t Calendar_Stamp(const char* source_date_epoch,
                            std::optional<std::int64_t> dates_changed_at);

}  // namespace ostrevan::ics
