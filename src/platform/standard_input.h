// Standard input, read as raw bytes straight from its descriptor.
#pragma once

#include <cstddef>

#include "platform/files.h"

namespace ostrevan::platform {

// In binary mode: what a file holds, line ends and all, is the reader's business.
class StandardInput final : public ByteSource {
 public:
  StandardInput();
  std::ptrdiff_t Read(char* buffer, std::size_t size) override;

 private:
  static constexpr int kDescriptor = 0;
};

}  // namespace ostrevan::platform
