// What a run, the page's or the export's, tells of the faults that are not the file's records,
// and how it ends.
#pragma once

#include "platform/diagnostics.h"
#include "platform/standard_output.h"
#include "shared/text_output.h"

namespace ostrevan::shared {

// Where anything, a link to no file say, already stands by the name dates, a dates.txt is not it.
void Tell_Dates_Not_Opened(platform::Diagnostics& diagnostics, int error_number);

// Tells what went wrong, and why where `error_number` says more; returns the failed run's status.
int Fail(platform::Diagnostics& diagnostics, const char* what, int error_number = 0);

// Sends out what `output` holds, then closes standard output: the status of a run whose bytes all
// went out, or the fault that stopped it. `whole` is false where memory ran out part way.
int Finish(TextOutput& output, platform::StandardOutput& standard_output,
           platform::Diagnostics& diagnostics, bool whole);

}  // namespace ostrevan::shared
