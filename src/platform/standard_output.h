// Standard output, written as raw bytes straight to its descriptor.
#pragma once

#include <cstddef>

namespace ostrevan::platform {

// Standard output, or memory in tests.
class ByteSink {
 public:
  // All `size` bytes; false on failure, with errno set.
  virtual bool Write(const char* data, std::size_t size) = 0;

 protected:
  ~ByteSink() = default;  // nothing is deleted through this interface
};

// In binary mode: line ends are the page's business.
class StandardOutput final : public ByteSink {
 public:
  StandardOutput();
  bool Write(const char* data, std::size_t size) override;
  // Some errors of writing show only here; false on failure, with errno set.
  bool Close();

 private:
  static constexpr int kDescriptor = 1;
};

}  // namespace ostrevan::platform
