// Text-mode reading: raw bytes in, carriage returns out, Ctrl-Z as the end.
#include "platform/text_input.h"

#include <cstring>

#if defined(__unix__) || defined(__APPLE__)
#include <fcntl.h>
#endif

namespace ostrevan::platform {

namespace {

constexpr char kCarriageReturn = '\r';

// Removes every carriage return from buffer[0, size) in place; returns the new size.
std::size_t Drop_Carriage_Returns(char* buffer, std::size_t size) {
  char* const end = buffer + size;
  char* write = static_cast<char*>(std::memchr(buffer, kCarriageReturn, size));
  if (write == nullptr) return size;
  for (const char* read = write + 1; read != end;) {
    const char* next = static_cast<const char*>(std::memchr(read, kCarriageReturn, end - read));
    const char* run_end = next ? next : end;
    std::memmove(write, read, run_end - read);
    write += run_end - read;
    read = next ? next + 1 : end;
  }
  return write - buffer;
}

}  // namespace

std::unique_ptr<FileSource> FileSource::Open(const char* path) {
  std::FILE* file = std::fopen(path, "rb");
  if (file == nullptr) return nullptr;
  // The caller reads in large blocks of its own; a second buffer would only copy them again.
  std::setvbuf(file, nullptr, _IONBF, 0);
  return std::unique_ptr<FileSource>(new FileSource(file));
}

FileSource::~FileSource() {
  std::fclose(file_);
}

std::ptrdiff_t FileSource::Read(char* buffer, std::size_t size) {
  const std::size_t count = std::fread(buffer, 1, size, file_);
  if (count > 0) return static_cast<std::ptrdiff_t>(count);
  return std::ferror(file_) ? -1 : 0;
}

bool Open_And_Keep(const char* path) {
#if defined(__unix__) || defined(__APPLE__)
  // Opening a FIFO for reading would otherwise wait until some process opens it for writing.
  return open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC) >= 0;
#else
  return std::fopen(path, "r") != nullptr;
#endif
}

std::size_t TextInput::Read(char* buffer, std::size_t size) {
  while (!ended_) {
    const std::ptrdiff_t count = source_.Read(buffer, size);
    if (count <= 0) {
      ended_ = true;
      failed_ = count < 0;
      return 0;
    }
    std::size_t length = static_cast<std::size_t>(count);
    if (const void* stop = std::memchr(buffer, kEndOfText, length)) {
      length = static_cast<const char*>(stop) - buffer;
      ended_ = true;
    }
    length = Drop_Carriage_Returns(buffer, length);
    // A block of nothing but carriage returns is no text yet: read on.
    if (length > 0 || ended_) return length;
  }
  return 0;
}

}  // namespace ostrevan::platform
