// Standard output, written as raw bytes straight to its descriptor.
#pragma once

#include <cstddef>

namespace ostrevan::platform {

// Where written bytes go: standard output, or memory in tests.
class ByteSink {
 public:
  // Writes all `size` bytes; false on failure, with errno telling why.
  virtual bool Write(const char* data, std::size_t size) = 0;

 protected:
  // Nothing is deleted through this interface.
  ~ByteSink() = default;
};

// The process's standard output, in binary mode: line ends are TextOutput's business. Written
// straight to its descriptor, past the C library's buffers.
class StandardOutput final : public ByteSink {
 public:
  StandardOutput();
  bool Write(const char* data, std::size_t size) override;
  // Closes it, as some errors of writing show only then; false on failure, with errno telling why.
  bool Close();

 private:
  static constexpr int kDescriptor = 1;
};

}  // namespace ostrevan::platform
