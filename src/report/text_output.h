// Writing the page the way the program's first platform wrote text to standard output: each
// line feed becomes the platform's line end, every other byte goes out as it is.
#pragma once

#include <cstddef>
#include <cstring>
#include <span>
#include <string_view>

#include "platform/standard_output.h"

namespace ostrevan::report {

enum class LineEnd { kLineFeed, kCarriageReturnLineFeed };

#ifdef _WIN32
inline constexpr LineEnd kPlatformLineEnd = LineEnd::kCarriageReturnLineFeed;
#else
inline constexpr LineEnd kPlatformLineEnd = LineEnd::kLineFeed;
#endif

// Buffered text output. The first failed write is remembered and everything after it is
// dropped, so the caller checks once, at the end. Until then, the buffer goes out in whole lines,
// the start of a line kept for the next write, so that what else goes to the same file between
// two writes (standard error, as 2>&1 makes it) lands between lines of the text. Only a line
// longer than the buffer goes out in pieces, which another's line can then come between.
class TextOutput {
 public:
  static constexpr std::size_t kDefaultBufferSize = 64 * 1024;
  // The text waits in `buffer` before it goes out.
  TextOutput(platform::ByteSink& sink, std::span<char> buffer, LineEnd line_end = kPlatformLineEnd);
  TextOutput(const TextOutput&) = delete;
  TextOutput& operator=(const TextOutput&) = delete;

  // Writes `text`, each line feed in it as the line end.
  void Write_Text(std::string_view text) {
    // Inline, for the common case of a piece of a line that fits the buffer as it is.
    if (line_end_ == LineEnd::kLineFeed && text.size() <= buffer_size_ - used_) {
      std::memcpy(buffer_ + used_, text.data(), text.size());
      used_ += text.size();
      return;
    }
    Write_Text_Slowly(text);
  }
  // The free room at the end of the buffer, `size` bytes at the least, for the caller to fill
  // and then Commit: the whole lines already in the buffer go out first where it has too little.
  // Empty where the buffer cannot hold `size` bytes at all, or line ends are more than line
  // feeds; the text is then for Write_Text.
  std::span<char> Reserve(std::size_t size) {
    Keep_Together(size);
    if (line_end_ != LineEnd::kLineFeed || size > buffer_size_ - used_) return {};
    return {buffer_ + used_, buffer_size_ - used_};
  }
  // Takes the first `size` bytes at the place that Reserve gave.
  void Commit(std::size_t size) { used_ += size; }
  // Makes room for `size` bytes of text, if the buffer can hold them, by writing out the whole
  // lines before them, so that the lines of the text go out together.
  void Keep_Together(std::size_t size) {
    if (size > buffer_size_ - used_) Write_Whole_Lines();
  }
  // Writes `value` in decimal, with a leading "-" when negative.
  void Write_Number(int value);
  // Writes out everything buffered; false when any write so far has failed.
  bool Flush();
  // The errno of the first failed write, 0 when none failed.
  int Error_Number() const { return error_number_; }

 private:
  void Write_Text_Slowly(std::string_view text);
  void Write_Bytes(const char* data, std::size_t size);
  // Writes out the buffer up to and with its last line feed, and keeps the rest at its start;
  // all of it where it holds no line feed.
  void Write_Whole_Lines();
  void Write_Out(const char* data, std::size_t size);

  platform::ByteSink& sink_;
  const LineEnd line_end_;
  char* const buffer_;
  const std::size_t buffer_size_;
  std::size_t used_ = 0;
  int error_number_ = 0;
};

}  // namespace ostrevan::report
