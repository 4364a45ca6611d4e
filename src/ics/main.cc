// ostrevan-ics: writes the noted dates of "dates" as an iCalendar file, on the days the page lists
// them.
#include <cerrno>
#include <cstdlib>

#include "ics/calendar_export.h"
#include "ics/stamp.h"
#include "platform/diagnostics.h"
#include "platform/files.h"
#include "platform/standard_output.h"
#include "reminder_file/file_names.h"
#include "report/run_faults.h"
#include "report/text_output.h"

namespace {

using namespace ostrevan;

platform::StandardError standard_error;

char calendar_buffer[report::TextOutput::kDefaultBufferSize];

}  // namespace

int main() {
  const std::int64_t stamp =
      ics::Calendar_Stamp(std::getenv("SOURCE_DATE_EPOCH"), reminder_file::kFileName);
  platform::FileSource dates(reminder_file::kFileName);
  // Unlike the page, which says so on paper, an export without its records fails: a calendar
  // that takes the file again would otherwise lose their events.
  if (!dates.Is_Open()) {
    report::Tell_Dates_Not_Opened(standard_error, dates.Open_Error());
    return EXIT_FAILURE;
  }

  platform::StandardOutput standard_output;
  // Its lines end in carriage return and line feed on every system, as iCalendar's do.
  report::TextOutput calendar(standard_output, calendar_buffer, report::LineEnd::kLineFeed);
  const ics::Export export_end = ics::Write_Calendar(dates, stamp, calendar, standard_error);
  const bool written = calendar.Flush();
  if (export_end == ics::Export::kOutOfMemory) return report::Fail(standard_error, "out of memory");
  if (!written) return report::Fail(standard_error, "write error", calendar.Error_Number());
  if (!standard_output.Close()) return report::Fail(standard_error, "write error", errno);
  return export_end == ics::Export::kWhole ? EXIT_SUCCESS : EXIT_FAILURE;
}
