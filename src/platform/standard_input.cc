// Standard input in binary mode, reads interrupted by a signal made again.
#include "platform/standard_input.h"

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

StandardInput::StandardInput() {
#ifdef _WIN32
  _setmode(kDescriptor, _O_BINARY);
#endif
}

std::ptrdiff_t StandardInput::Read(char* buffer, std::size_t size) {
#ifdef _WIN32
  return _read(kDescriptor, buffer, static_cast<unsigned>(std::min<std::size_t>(size, INT_MAX)));
#else
  ssize_t count;
  do {
    count = read(kDescriptor, buffer, std::min<std::size_t>(size, SSIZE_MAX));
  } while (count < 0 && errno == EINTR);
  return count;
#endif
}

}  // namespace ostrevan::platform
