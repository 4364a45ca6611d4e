// Writing the page the way the program's first platform wrote text to standard output: each
// line feed becomes the platform's line end, every other byte goes out as it is.
#pragma once

#include <cstddef>
#include <cstring>
#include <span>
#include <string_view>

#include "platform/standard_output.h"

namespace ostrevan::shared {

enum class LineEnd { kLineFeed, kCarriageReturnLineFeed };

#ifdef _WIN32
inline constexpr LineEnd kPlatformLineEnd = LineEnd::kCarriageReturnLineFeed;
#else
inline constexpr LineEnd kPlatformLineEnd = LineEnd::kLineFeed;
#endif

// The first failed write is remembered and all after it dropped, so the caller checks once, at the
// end. The buffer goes out in whole lines, so that standard error on the same file (2>&1) lands
// between them; only a line longer than the buffer goes out in pieces.
class TextOutput {
 public:
  static constexpr std::size_t kDefaultBufferSize = 64 * 1024;
  TextOutput(platform::ByteSink& sink, std::span<char> buffer, LineEnd line_end = kPlatformLineEnd);
  TextOutput(const TextOutput&) = delete;
  TextOutput& operator=(const TextOutput&) = delete;

  // Each line feed in `text` as the line end.
  void Write_Text(std::string_view text) {
    if (line_end_ == LineEnd::kLineFeed && text.size() <= buffer_size_ - used_) {
      std::memcpy(buffer_ + used_, text.data(), text.size());
      used_ += text.size();
      return;
    }
    Write_Text_Slowly(text);
  }
  // The free room, `size` bytes at the least, for the caller to fill and Commit; the whole lines
  // go out first where it is too small. Empty where line ends are more than line feeds, or the
  // buffer cannot hold `size`.
  std::span<char> Reserve(std::size_t size) {
    Keep_Together(size);
    if (line_end_ != LineEnd::kLineFeed || size > buffer_size_ - used_) return {};
    return {buffer_ + used_, buffer_size_ - used_};
  }
  void Commit(std::size_t size) { used_ += size; }
  // Writes out the whole lines where `size` bytes would not fit, so that they go out together.
  void Keep_Together(std::size_t size) {
    if (size > buffer_size_ - used_) Write_Whole_Lines();
  }
  void Write_Number(int value);
  // False when any write so far has failed.
  bool Flush();
  int Error_Number() const { return error_number_; }  // of the first failed write

 private:
  void Write_Text_Slowly(std::string_view text);
  void Write_Bytes(const char* data, std::size_t size);
  // All of it where it holds no line feed.
  void Write_Whole_Lines();
  void Write_Out(const char* data, std::size_t size);

  platform::ByteSink& sink_;
  const LineEnd line_end_;
  char* const buffer_;
  const std::size_t buffer_size_;
  std::size_t used_ = 0;
  int error_number_ = 0;
};

}  // namespace ostrevan::shared
