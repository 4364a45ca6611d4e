// Reading and writing a descriptor, each system's way.
#include "platform/descriptor_io.h"

#include <algorithm>
#include <cerrno>
#include <climits>

#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

namespace ostrevan::platform {

std::ptrdiff_t Read_Some(int descriptor, char* buffer, std::size_t size) {
#ifdef _WIN32
  return _read(descriptor, buffer, static_cast<unsigned>(std::min<std::size_t>(size, INT_MAX)));
#else
  ssize_t count;
  do {
    count = read(descriptor, buffer, std::min<std::size_t>(size, SSIZE_MAX));
  } while (count < 0 && errno == EINTR);
  return count;
#endif
}

bool Write_All(int descriptor, const char* data, std::size_t size) {
  // A write may take only a part, as where a file's size limit falls inside it: the rest is
  // offered again, until a write fails.
  while (size > 0) {
#ifdef _WIN32
    const int written =
        _write(descriptor, data, static_cast<unsigned>(std::min<std::size_t>(size, INT_MAX)));
#else
    const ssize_t written = write(descriptor, data, std::min<std::size_t>(size, SSIZE_MAX));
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

}  // namespace ostrevan::platform
