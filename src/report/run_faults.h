// What a run, the page's or the export's, tells of the faults that are not the file's records.
#pragma once

#include "platform/diagnostics.h"

namespace ostrevan::report {

// Where anything, a link to no file say, already stands by the name dates, a dates.txt is not it.
void Tell_Dates_Not_Opened(platform::Diagnostics& diagnostics, int error_number);

// Tells what went wrong, and why where `error_number` says more; returns the failed run's status.
int Fail(platform::Diagnostics& diagnostics, const char* what, int error_number = 0);

}  // namespace ostrevan::report
