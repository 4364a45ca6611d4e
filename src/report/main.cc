// ostrevan: prints the noted dates of the next two weeks, when the file "okay" is present.
#include <cerrno>
#include <cstdlib>
#include <optional>

#include "platform/date.h"
#include "platform/diagnostics.h"
#include "platform/files.h"
#include "platform/standard_output.h"
#include "reminder_file/file_names.h"
#include "reminder_file/reminder_file.h"
#include "report/report.h"
#include "report/run_faults.h"
#include "report/text_output.h"

namespace {

using namespace ostrevan;

platform::StandardError standard_error;

// The page waits here before it goes out; static, so that running out of memory cannot stop it.
char page_buffer[report::TextOutput::kDefaultBufferSize];

}  // namespace

int main() {
  // Without okay the switch is off; a system that fails to open it is told of.
  if (const int error = platform::Open_And_Keep(reminder_file::kRunMarkerFileName)) {
    return platform::Says_Absent(error)
               ? EXIT_SUCCESS
               : report::Fail(standard_error, reminder_file::kRunMarkerFileName, error);
  }

  const std::optional<platform::date> today_date = platform::getdate();
  if (!today_date) return report::Fail(standard_error, "cannot read today's date from the clock");

  platform::FileSource dates(reminder_file::kFileName);
  if (!dates.Is_Open()) report::Tell_Dates_Not_Opened(standard_error, dates.Open_Error());

  platform::StandardOutput standard_output;
  report::TextOutput page(standard_output, page_buffer);
  const bool whole = report::Write_Reminder_Page(*today_date, dates.Is_Open() ? &dates : nullptr,
                                                 page, standard_error);
  const bool written = page.Flush();
  // What the page has so far has gone out.
  if (!whole) return report::Fail(standard_error, "out of memory");
  if (!written) return report::Fail(standard_error, "write error", page.Error_Number());
  if (!standard_output.Close()) return report::Fail(standard_error, "write error", errno);
  return EXIT_SUCCESS;
}
