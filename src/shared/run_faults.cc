// The lines a run tells of its own faults.
#include "shared/run_faults.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "platform/files.h"
#include "reminder_file/fault_wording.h"
#include "shared/file_names.h"

namespace ostrevan::shared {

// Turns a run's faults into diagnostics and its end into an exit status. Finish sends out the
// buffered text before it judges anything, then hands the first fault in its order of checks to
// Fail, whose result becomes the run's status.
void Tell_Dates_Not_Opened(platform::Diagnostics& diagnostics, int error_number) {
  const bool saved_with_extension = error_number == ENOENT && !platform::Name_Is_Taken(kFileName) &&
                                    platform::Exists(kFileNameWithExtension);
  reminder_file::Message message;
  reminder_file::Word_Not_Opened(error_number, saved_with_extension, message);
  diagnostics.Tell(message.View());
}

int Fail(platform::Diagnostics& diagnostics, const char* what, int error_number) {
  reminder_file::Message message;
  message << what;
  // Zero means there is no system reason to add, so "out of memory" is told bare.
  if (error_number != 0) message << ": " << std::strerror(error_number);
  diagnostics.Tell(message.View());
  return EXIT_FAILURE;
}

int Finish(TextOutput& output, platform::StandardOutput& standard_output,
           platform::Diagnostics& diagnostics, bool whole) {
  const bool written = output.Flush();
  // What the output has so far has gone out.
  if (!whole) return Fail(diagnostics, "out of memory");
  if (!written) return Fail(diagnostics, "write error", output.Error_Number());
  // Closed only after the flush, as a close can still bring up a late write failure.
  if (!standard_output.Close()) return Fail(diagnostics, "write error", errno);
  return EXIT_SUCCESS;
}

}  // namespace ostrevan::shared
