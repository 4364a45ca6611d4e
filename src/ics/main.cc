// ostrevan-ics: writes the noted dates of "dates" as an iCalendar file, on the days the page lists
// them.
#include <cstdlib>

#include "ics/calendar_export.h"
#include "ics/stamp.h"
#include "platform/diagnostics.h"
#include "platform/files.h"
#include "platform/standard_output.h"
#include "shared/file_names.h"
#include "shared/run_faults.h"
#include "shared/text_output.h"

namespace {

using namespace ostrevan;

platform::StandardError standard_error;

char calendar_buffer[shared::TextOutput::kDefaultBufferSize];

}  // namespace

int main() {
  platform::FileSource dates(shared::kFileName);
  // Unlike the page, which says so on paper, an export without its records fails: a calendar
  // that takes the file again would otherwise lose their events.
  if (!dates.Is_Open()) {
    shared::Tell_Dates_Not_Opened(standard_error, dates.Open_Error());
    return EXIT_FAILURE;
  }
  const std::int64_t stamp =
      ics::Calendar_Stamp(std::getenv("SOURCE_DATE_EPOCH"), dates.Changed_At());

  platform::StandardOutput standard_output;
  // Its lines end in carriage return and line feed on every system, as iCalendar's do.
  shared::TextOutput calendar(standard_output, calendar_buffer, shared::LineEnd::kLineFeed);
  const ics::Export export_end = ics::Write_Calendar(dates, stamp, calendar, standard_error);
  const int status = shared::Finish(calendar, standard_output, standard_error,
                                    export_end != ics::Export::kOutOfMemory);
  if (status != EXIT_SUCCESS) return status;
  return export_end == ics::Export::kWhole ? EXIT_SUCCESS : EXIT_FAILURE;
}
