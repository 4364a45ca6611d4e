// Standard input in binary mode.
#include "platform/standard_input.h"

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif

#include "platform/descriptor_io.h"

namespace ostrevan::platform {

// Switches descriptor 0 to binary on Windows before any Read, so carriage returns and Ctrl-Z bytes
// arrive unaltered; Read forwards to Read_Some.
StandardInput::StandardInput() {
#ifdef _WIN32
  _setmode(kDescriptor, _O_BINARY);
#endif
}

std::ptrdiff_t StandardInput::Read(char* buffer, std::size_t size) {
  return Read_Some(kDescriptor, buffer, size);
}

}  // namespace ostrevan::platform
