// ostrevan: prints the noted dates of the next two weeks, when the file "okay" is present.
#include <cstdlib>
#include <optional>

#include "platform/date.h"
#include "platform/diagnostics.h"
#include "platform/files.h"
#include "platform/standard_output.h"
#include "reminder_file/reminder_file.h"
#include "report/report.h"
#include "shared/file_names.h"
#include "shared/run_faults.h"
#include "shared/text_output.h"

namespace {

using namespace ostrevan;

platform::StandardError standard_error;

// The page waits here before it goes out; static, so that running out of memory cannot stop it.
char page_buffer[shared::TextOutput::kDefaultBufferSize];

}  // namespace

int main() {
  // Without okay the switch is off; a system that fails to open it is told of.
  if (const int error = platform::Open_And_Keep(shared::kRunMarkerFileName)) {
    return platform::Says_Absent(error)
               ? EXIT_SUCCESS
               : shared::Fail(standard_error, shared::kRunMarkerFileName, error);
  }

  const std::optional<platform::date> today_date = platform::getdate();
  if (!today_date) return shared::Fail(standard_error, "cannot read today's date from the clock");

  platform::FileSource dates(shared::kFileName);
  if (!dates.Is_Open()) shared::Tell_Dates_Not_Opened(standard_error, dates.Open_Error());

  platform::StandardOutput standard_output;
  shared::TextOutput page(standard_output, page_buffer);
  const bool whole = report::Write_Reminder_Page(*today_date, dates.Is_Open() ? &dates : nullptr,
                                                 page, standard_error);
  return shared::Finish(page, standard_output, standard_error, whole);
}
