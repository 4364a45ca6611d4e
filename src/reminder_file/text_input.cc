// Text-mode reading: raw bytes in, carriage returns out, Ctrl-Z as the end.
#include "reminder_file/text_input.h"

#include <cerrno>
#include <cstring>

namespace ostrevan::reminder_file {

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

std::size_t TextInput::Read(char* buffer, std::size_t size) {
  while (!ended_) {
    const std::ptrdiff_t count = source_.Read(buffer, size);
    if (count <= 0) {
      ended_ = true;
      failed_ = count < 0;
      if (failed_) error_number_ = errno;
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

}  // namespace ostrevan::reminder_file
