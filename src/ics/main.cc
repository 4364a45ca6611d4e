// ostrevan-ics: writes the noted dates of "dates" as an iCalendar file, on the days the page lists
// them.
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "ics/calendar_export.h"
#include "ics/stamp.h"
#include "platform/diagnostics.h"
#include "platform/text_input.h"
#include "platform/text_output.h"
#include "reminder_file/fault.h"
#include "reminder_file/fault_wording.h"

namespace {

using namespace ostrevan;

platform::StandardError standard_error;

constexpr char kDatesWithExtension[] = "dates.txt";

// As the page tells it: an editor that adds ".txt" leaves a dates.txt for dates.
void Tell_Dates_Not_Opened(int error_number) {
  platform::Message message;
  reminder_file::Word_System_Error(error_number, message);
  if (error_number == ENOENT && !platform::Name_Is_Taken(reminder_file::kFileName) &&
      platform::Exists(kDatesWithExtension)) {
    message << "; there is a " << kDatesWithExtension << " here: name it dates";
  }
  standard_error.Tell(message.View());
}

int Fail(const char* what, int error_number = 0) {
  platform::Message message;
  message << what;
  if (error_number != 0) message << ": " << std::strerror(error_number);
  standard_error.Tell(message.View());
  return EXIT_FAILURE;
}

char calendar_buffer[platform::TextOutput::kDefaultBufferSize];

}  // namespace

int main() {
  const std::int64_t stamp =
      ics::Calendar_Stamp(std::getenv("SOURCE_DATE_EPOCH"), reminder_file::kFileName);
  platform::FileSource dates(reminder_file::kFileName);
  if (!dates.Is_Open()) Tell_Dates_Not_Opened(dates.Open_Error());

  platform::StandardOutput standard_output;
  // Its lines end in carriage return and line feed on every system, as iCalendar's do.
  platform::TextOutput calendar(standard_output, calendar_buffer, platform::LineEnd::kLineFeed);
  const bool whole =
      ics::Write_Calendar(dates.Is_Open() ? &dates : nullptr, stamp, calendar, standard_error);
  const bool written = calendar.Flush();
  if (!whole) return Fail("out of memory");
  if (!written) return Fail("write error", calendar.Error_Number());
  if (!standard_output.Close()) return Fail("write error", errno);
  return EXIT_SUCCESS;
}
