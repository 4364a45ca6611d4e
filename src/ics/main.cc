// ostrevan-ics: writes the noted dates of "dates" as an iCalendar file, on the days the page lists
// them.
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "ics/calendar_export.h"
#include "ics/stamp.h"
#include "platform/diagnostics.h"
#include "platform/files.h"
#include "platform/standard_output.h"
#include "reminder_file/fault_wording.h"
#include "reminder_file/file_names.h"
#include "report/text_output.h"

namespace {

using namespace ostrevan;

platform::StandardError standard_error;

// As the page tells it.
void Tell_Dates_Not_Opened(int error_number) {
  const bool saved_with_extension = error_number == ENOENT &&
                                    !platform::Name_Is_Taken(reminder_file::kFileName) &&
                                    platform::Exists(reminder_file::kFileNameWithExtension);
  reminder_file::Message message;
  reminder_file::Word_Not_Opened(error_number, saved_with_extension, message);
  standard_error.Tell(message.View());
}

int Fail(const char* what, int error_number = 0) {
  reminder_file::Message message;
  message << what;
  if (error_number != 0) message << ": " << std::strerror(error_number);
  standard_error.Tell(message.View());
  return EXIT_FAILURE;
}

char calendar_buffer[report::TextOutput::kDefaultBufferSize];

}  // namespace

int main() {
  const std::int64_t stamp =
      ics::Calendar_Stamp(std::getenv("SOURCE_DATE_EPOCH"), reminder_file::kFileName);
  platform::FileSource dates(reminder_file::kFileName);
  // Unlike the page, which says so on paper, an export without its records fails: a calendar
  // that takes the file again would otherwise lose their events.
  if (!dates.Is_Open()) {
    Tell_Dates_Not_Opened(dates.Open_Error());
    return EXIT_FAILURE;
  }

  platform::StandardOutput standard_output;
  // Its lines end in carriage return and line feed on every system, as iCalendar's do.
  report::TextOutput calendar(standard_output, calendar_buffer, report::LineEnd::kLineFeed);
  const ics::Export export_end = ics::Write_Calendar(dates, stamp, calendar, standard_error);
  const bool written = calendar.Flush();
  if (export_end == ics::Export::kOutOfMemory) return Fail("out of memory");
  if (!written) return Fail("write error", calendar.Error_Number());
  if (!standard_output.Close()) return Fail("write error", errno);
  return export_end == ics::Export::kWhole ? EXIT_SUCCESS : EXIT_FAILURE;
}
