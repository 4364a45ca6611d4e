// Standard output in binary mode.
#include "platform/standard_output.h"

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#else
#include <unistd.h>
#endif

#include "platform/descriptor_io.h"

namespace ostrevan::platform {

StandardOutput::StandardOutput() {
#ifdef _WIN32
  _setmode(kDescriptor, _O_BINARY);
#endif
}

bool StandardOutput::Write(const char* data, std::size_t size) {
  return Write_All(kDescriptor, data, size);
}

bool StandardOutput::Close() {
#ifdef _WIN32
  return _close(kDescriptor) == 0;
#else
  return close(kDescriptor) == 0;
#endif
}

}  // namespace ostrevan::platform
