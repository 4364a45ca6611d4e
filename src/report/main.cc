// ostrevan: prints the noted dates of the next two weeks, when the file "okay" is present.
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <optional>

#include "platform/date.h"
#include "platform/diagnostics.h"
#include "platform/files.h"
#include "platform/standard_output.h"
#include "reminder_file/fault_wording.h"
#include "reminder_file/file_names.h"
#include "reminder_file/reminder_file.h"
#include "report/report.h"
#include "report/text_output.h"

namespace {

using namespace ostrevan;

platform::StandardError standard_error;

// Where anything, a link to no file say, already stands by the name dates, a dates.txt is not it.
void Tell_Dates_Not_Opened(int error_number) {
  const bool saved_with_extension = error_number == ENOENT &&
                                    !platform::Name_Is_Taken(reminder_file::kFileName) &&
                                    platform::Exists(reminder_file::kFileNameWithExtension);
  reminder_file::Message message;
  reminder_file::Word_Not_Opened(error_number, saved_with_extension, message);
  standard_error.Tell(message.View());
}

// What went wrong, and why where there is more to say.
int Fail(const char* what, int error_number = 0) {
  reminder_file::Message message;
  message << what;
  if (error_number != 0) message << ": " << std::strerror(error_number);
  standard_error.Tell(message.View());
  return EXIT_FAILURE;
}

// The page waits here before it goes out; static, so that running out of memory cannot stop it.
char page_buffer[report::TextOutput::kDefaultBufferSize];

}  // namespace

int main() {
  // Without okay the switch is off; a system that fails to open it is told of.
  if (const int error = platform::Open_And_Keep(reminder_file::kRunMarkerFileName)) {
    return platform::Says_Absent(error) ? EXIT_SUCCESS
                                        : Fail(reminder_file::kRunMarkerFileName, error);
  }

  const std::optional<platform::date> today_date = platform::getdate();
  if (!today_date) return Fail("cannot read today's date from the clock");

  platform::FileSource dates(reminder_file::kFileName);
  if (!dates.Is_Open()) Tell_Dates_Not_Opened(dates.Open_Error());

  platform::StandardOutput standard_output;
  report::TextOutput page(standard_output, page_buffer);
  const bool whole = report::Write_Reminder_Page(*today_date, dates.Is_Open() ? &dates : nullptr,
                                                 page, standard_error);
  const bool written = page.Flush();
  // What the page has so far has gone out.
  if (!whole) return Fail("out of memory");
  if (!written) return Fail("write error", page.Error_Number());
  if (!standard_output.Close()) return Fail("write error", errno);
  return EXIT_SUCCESS;
}
