// Lines for standard error.
#include "platform/diagnostics.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>

#ifdef _WIN32
#include <io.h>
#else
#include <signal.h>
#include <unistd.h>
#endif

namespace ostrevan::platform {

namespace {

#ifdef _WIN32
// Windows has no SIGPIPE nor SIGXFSZ: a write to a pipe without a reader just fails.
void Write_Line(const char* line, std::size_t size) {
  _write(2, line, static_cast<unsigned>(size));
}
#else
// SIGPIPE and SIGXFSZ are held back, so that a pipe without a reader or a file past its size limit
// fails the write instead of ending the run; the signal raised is taken back unless one was
// waiting already. Standard output keeps both, ending the run as other tools' writes do.
void Write_Line(const char* line, std::size_t size) {
  sigset_t held_signals, held, waiting;
  sigemptyset(&held_signals);
  sigaddset(&held_signals, SIGPIPE);
  sigaddset(&held_signals, SIGXFSZ);
  sigprocmask(SIG_BLOCK, &held_signals, &held);
  sigpending(&waiting);
  while (size > 0) {
    const ssize_t written = write(STDERR_FILENO, line, size);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) {
      const int raised = written < 0 && errno == EPIPE   ? SIGPIPE
                         : written < 0 && errno == EFBIG ? SIGXFSZ
                                                         : 0;
      if (raised != 0 && sigismember(&waiting, raised) != 1) {
        sigset_t raised_signal;
        sigemptyset(&raised_signal);
        sigaddset(&raised_signal, raised);
        const timespec no_wait{};
        sigtimedwait(&raised_signal, nullptr, &no_wait);
      }
      break;
    }
    line += written;
    size -= static_cast<std::size_t>(written);
  }
  sigprocmask(SIG_SETMASK, &held, nullptr);
}
#endif

}  // namespace

void StandardError::Tell(std::string_view message) {
  // Telling leaves errno as it was, for whoever reads it next.
  const int error_number = errno;
  constexpr std::string_view kProgramName = "ostrevan: ";
  // The name, the message, the line feed, and the end that snprintf adds. A message holds no
  // NUL, as quoting escapes it; one would end the line there.
  char line[kProgramName.size() + kLongestMessage + 2];
  const int length = std::snprintf(
      line, sizeof line, "%.*s%.*s\n", static_cast<int>(kProgramName.size()), kProgramName.data(),
      static_cast<int>(std::min(message.size(), kLongestMessage)), message.data());
  if (length > 0) Write_Line(line, static_cast<std::size_t>(length));
  errno = error_number;
}

}  // namespace ostrevan::platform
