// Buffered text output with the platform's line end and one error check at the end.
#include "shared/text_output.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <string_view>

namespace ostrevan::shared {

// Gathers text in the caller's buffer, with line ends already converted, and passes it to the sink
// as room runs out or on Flush. Write_Bytes makes room through Write_Whole_Lines, and both that
// and Flush send through Write_Out. Buffer and sink must outlive the object.
TextOutput::TextOutput(platform::ByteSink& sink, std::span<char> buffer, LineEnd line_end)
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
  char digits[16];
  const auto result = std::to_chars(digits, digits + sizeof digits, value);
  Write_Bytes(digits, result.ptr - digits);
}

void TextOutput::Write_Bytes(const char* data, std::size_t size) {
  // With a buffer of 10 holding "ab\ncdefg", writing "hijkl" copies "hi", sends "ab\n", keeps the
  // 7 bytes after it, and the last 3 then fit.
  while (size > buffer_size_ - used_) {
    const std::size_t room = buffer_size_ - used_;
    std::memcpy(buffer_ + used_, data, room);
    used_ = buffer_size_;
    data += room;
    size -= room;
    Write_Whole_Lines();
  }
  std::memcpy(buffer_ + used_, data, size);
  used_ += size;
}

void TextOutput::Write_Whole_Lines() {
  const std::size_t last_line_feed = std::string_view(buffer_, used_).rfind('\n');
  const std::size_t whole = last_line_feed == std::string_view::npos ? used_ : last_line_feed + 1;
  Write_Out(buffer_, whole);
  // The kept tail may overlap its new place, hence memmove.
  std::memmove(buffer_, buffer_ + whole, used_ - whole);
  used_ -= whole;
}

void TextOutput::Write_Out(const char* data, std::size_t size) {
  // The callers empty the buffer even when this drops the bytes, so Write_Bytes still finishes
  // after a failure.
  if (error_number_ != 0 || size == 0) return;
  // Zero stands for no failure, so a sink that leaves errno at 0 is recorded as EIO.
  if (!sink_.Write(data, size)) error_number_ = errno != 0 ? errno : EIO;
}

bool TextOutput::Flush() {
  Write_Out(buffer_, used_);
  used_ = 0;
  return error_number_ == 0;
}

}  // namespace ostrevan::shared
