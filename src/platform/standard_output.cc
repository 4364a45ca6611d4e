// Standard output in binary mode, each write offered again until all of it is taken.
#include "platform/standard_output.h"

#include <algorithm>
#include <cerrno>
#include <climits>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#else
#include <unistd.h>
#endif

namespace ostrevan::platform {

StandardOutput::StandardOutput() {
#ifdef _WIN32
  _setmode(kDescriptor, _O_BINARY);
#endif
}

bool StandardOutput::Write(const char* data, std::size_t size) {
  // A write may take only a part, as where a file's size limit falls inside it: the rest is
  // offered again, until a write fails.
  while (size > 0) {
#ifdef _WIN32
    const int written =
        _write(kDescriptor, data, static_cast<unsigned>(std::min<std::size_t>(size, INT_MAX)));
#else
    const ssize_t written = write(kDescriptor, data, std::min<std::size_t>(size, SSIZE_MAX));
    if (written < 0 && errno == EINTR) continue;
#endif
    if (written < 0) return false;
    if (written == 0) {
      errno = EIO;
      return false;
    }
    data += written;
    size -= static_cast<std::size_t>(written);
  }
  return true;
}

bool StandardOutput::Close() {
#ifdef _WIN32
  return _close(kDescriptor) == 0;
#else
  return close(kDescriptor) == 0;
#endif
}

}  // namespace ostrevan::platform
