// The noted dates as an iCalendar file: each record an all-day event on every day the page lists
// it, year after year, under a name that stays the same from run to run.
#pragma once

#include <cstdint>

#include "platform/diagnostics.h"
#include "platform/files.h"
#include "shared/text_output.h"

namespace ostrevan::ics {

enum class Export {
  kWhole,
  // Some record was not read, or passed over: the calendar holds the events of the others,
  // ended, but is less than the file holds, and must replace no calendar kept from it.
  kPartOnly,
  kOutOfMemory  // before the calendar was whole: it then holds the events so far, unended
};

// Writes the calendar of the records read from `dates` to `out`, which writes line feeds as they
// are, stamped `stamp` (seconds since 1970, in UTC). What the user should know of the file goes
// to `diagnostics`, as the page tells it.
[[nodiscard]] Export Write_Calendar(platform::ByteSource& dates, std::int64_t stamp,
                                    shared::TextOutput& out, platform::Diagnostics& diagnostics);

}  // namespace ostrevan::ics
