// The lines a run tells of its own faults.
#include "report/run_faults.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "platform/files.h"
#include "reminder_file/fault_wording.h"
#include "reminder_file/file_names.h"

namespace ostrevan::report {

// Words each fault into a message and hands it to the diagnostics in one call. Failing to open the
// dates is only told, so the run can go on, while the other function also supplies the exit status
// for ending it.
void Tell_Dates_Not_Opened(platform::Diagnostics& diagnostics, int error_number) {
  const bool saved_with_extension = error_number == ENOENT &&
                                    !platform::Name_Is_Taken(reminder_file::kFileName) &&
                                    platform::Exists(reminder_file::kFileNameWithExtension);
  reminder_file::Message message;
  reminder_file::Word_Not_Opened(error_number, saved_with_extension, message);
  diagnostics.Tell(message.View());
}

int Fail(platform::Diagnostics& diagnostics, const char* what, int error_number) {
  reminder_file::Message message;
  message << what;
  // Zero means there is no system reason to add, as when the clock cannot be read.
  if (error_number != 0) message << ": " << std::strerror(error_number);
  diagnostics.Tell(message.View());
  return EXIT_FAILURE;
}

}  // namespace ostrevan::report
