// Buffered text output with the platform's line end and one error check at the end.
#include "platform/text_output.h"

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif

namespace ostrevan::platform {

// Gathers text in a caller-supplied buffer and passes it to a ByteSink when a piece no longer fits
// or Flush is called. Pieces as large as the buffer bypass it, after what was waiting, so order
// holds. The first failure is kept and stops later writes. Destroying a TextOutput flushes
// nothing, so Flush must come before Close.
StandardOutput::StandardOutput() {
#ifdef _WIN32
  _setmode(_fileno(stdout), _O_BINARY);
#endif
  // TextOutput buffers whole blocks already.
  std::setvbuf(stdout, nullptr, _IONBF, 0);
}

bool StandardOutput::Write(const char* data, std::size_t size) {
  errno = 0;
  if (std::fwrite(data, 1, size, stdout) == size) return true;
  // fwrite need not set errno; the zero stored above reveals that, and EIO stands in.
  if (errno == 0) errno = EIO;
  return false;
}

bool StandardOutput::Close() {
  errno = 0;
  if (std::fclose(stdout) == 0) return true;
  if (errno == 0) errno = EIO;
  return false;
}

TextOutput::TextOutput(ByteSink& sink, std::span<char> buffer, LineEnd line_end)
    : sink_(sink), line_end_(line_end), buffer_(buffer.data()), buffer_size_(buffer.size()) {}

void TextOutput::Write_Text_Slowly(std::string_view text) {
  if (line_end_ == LineEnd::kLineFeed) {
    Write_Bytes(text.data(), text.size());
    return;
  }
  for (std::size_t line_feed; (line_feed = text.find('\n')) != std::string_view::npos;) {
    Write_Bytes(text.data(), line_feed);
    Write_Bytes("\r\n", 2);
    text.remove_prefix(line_feed + 1);
  }
  Write_Bytes(text.data(), text.size());
}

void TextOutput::Write_Number(int value) {
  // The longest 32-bit value, -2147483648, takes 11 characters, so to_chars has room.
  char digits[16];
  const auto result = std::to_chars(digits, digits + sizeof digits, value);
  Write_Bytes(digits, result.ptr - digits);
}

void TextOutput::Write_Bytes(const char* data, std::size_t size) {
  // Subtracting cannot wrap, as used_ never exceeds buffer_size_. With 8 of 10 bytes used, 5 more
  // flush the 8 and leave used_ at 5.
  if (size <= buffer_size_ - used_) {
    std::memcpy(buffer_ + used_, data, size);
    used_ += size;
    return;
  }
  Flush();
  if (size < buffer_size_) {
    std::memcpy(buffer_, data, size);
    used_ = size;
  } else {
    Write_Out(data, size);
  }
}

void TextOutput::Write_Out(const char* data, std::size_t size) {
  if (error_number_ != 0 || size == 0) return;
  if (!sink_.Write(data, size)) error_number_ = errno != 0 ? errno : EIO;
}

bool TextOutput::Flush() {
  Write_Out(buffer_, used_);
  // Emptied even after a failure, so later text still finds room and is dropped at the next flush.
  used_ = 0;
  return error_number_ == 0;
}

}  // namespace ostrevan::platform
