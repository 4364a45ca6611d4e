// Writing the page the way the program's first platform wrote text to standard output: each
// line feed becomes the platform's line end, every other byte goes out as it is.
#pragma once

#include <cstddef>
#include <cstring>
#include <optional>
#include <span>
#include <string_view>
#include <type_traits>

#include "platform/block_text.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

enum class LineEnd { kLineFeed, kCarriageReturnLineFeed };

#ifdef _WIN32
inline constexpr LineEnd kPlatformLineEnd = LineEnd::kCarriageReturnLineFeed;
#else
inline constexpr LineEnd kPlatformLineEnd = LineEnd::kLineFeed;
#endif

// A line that Write_Lines_Of_Blocks writes: a lead, then a text, then the line end.
template <std::size_t kLeadReadable, std::size_t kTextReadable>
struct LineOfBlocks {
  BlockText<kLeadReadable> lead;
  BlockText<kTextReadable> text;
};

// Buffered text output. The first failed write is remembered and everything after it is
// dropped, so the caller checks once, at the end. Until then, the buffer goes out in whole lines,
// the start of a line kept for the next write, so that what else goes to the same file between
// two writes (standard error, as 2>&1 makes it) lands between lines of the text. Only a line
// longer than the buffer goes out in pieces, which another's line can then come between.
class TextOutput {
 public:
  static constexpr std::size_t kDefaultBufferSize = 64 * 1024;
  // The text waits in `buffer` before it goes out, which must hold more than a line of blocks:
  // two hundred bytes at the least.
  TextOutput(ByteSink& sink, std::span<char> buffer, LineEnd line_end = kPlatformLineEnd);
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
  // Writes the line's lead, its text and a line end, as Write_Text would, the pieces that fit
  // their blocks copied as blocks.
  template <std::size_t kLead, std::size_t kText>
  void Write_Line_Of_Blocks(const LineOfBlocks<kLead, kText>& line) {
    if (line_end_ == LineEnd::kLineFeed && Fits_Its_Blocks(line) &&
        kLead + kText < buffer_size_ - used_) {
      char* const start = buffer_ + used_;
      used_ += Put_Line_Of_Blocks(start, line) - start;
      return;
    }
    Write_Text(line.lead.text);
    Write_Text(line.text.text);
    Write_Text("\n");
  }
  // Writes the line that `line_of(item)` gives for each of `items`, where it gives one, as
  // Write_Line_Of_Blocks would; returns whether it wrote any. Room for all of them is made sure
  // of once, and the place to write is kept in a local, so that each line costs little more
  // than its copies.
  template <typename Item, typename LineOf>
  bool Write_Lines_Of_Blocks(std::span<const Item> items, LineOf&& line_of) {
    using Line = typename std::invoke_result_t<LineOf&, const Item&>::value_type;
    constexpr std::size_t kMostPerLine =
        decltype(Line::lead)::kReadableSize + decltype(Line::text)::kReadableSize + 1;
    bool wrote_any = false;
    std::size_t next = 0;
    if (line_end_ == LineEnd::kLineFeed && items.size() > (buffer_size_ - used_) / kMostPerLine) {
      Write_Whole_Lines();
    }
    if (line_end_ == LineEnd::kLineFeed && items.size() <= (buffer_size_ - used_) / kMostPerLine) {
      char* const start = buffer_ + used_;
      char* out = start;
      for (; next < items.size(); ++next) {
        const std::optional<Line> line = line_of(items[next]);
        if (!line) continue;
        if (!Fits_Its_Blocks(*line)) break;
        wrote_any = true;
        out = Put_Line_Of_Blocks(out, *line);
      }
      used_ += out - start;
    }
    for (; next < items.size(); ++next) {
      if (const std::optional<Line> line = line_of(items[next])) {
        wrote_any = true;
        Write_Line_Of_Blocks(*line);
      }
    }
    return wrote_any;
  }
  // Writes `value` in decimal, with a leading "-" when negative.
  void Write_Number(int value);
  // Writes out everything buffered; false when any write so far has failed.
  bool Flush();
  // The errno of the first failed write, 0 when none failed.
  int Error_Number() const { return error_number_; }

 private:
  template <std::size_t kLead, std::size_t kText>
  static bool Fits_Its_Blocks(const LineOfBlocks<kLead, kText>& line) {
    return line.lead.text.size() <= kLead && line.text.text.size() <= kText;
  }
  // Puts the line, which fits its blocks, and a line feed at `out`, which has room for both
  // blocks and the line feed; returns the end.
  template <std::size_t kLead, std::size_t kText>
  static char* Put_Line_Of_Blocks(char* out, const LineOfBlocks<kLead, kText>& line) {
    Copy_Block<kLead>(out, line.lead.text.data());
    out += line.lead.text.size();
    Copy_Block<kText>(out, line.text.text.data());
    out += line.text.text.size();
    *out++ = '\n';
    return out;
  }
  template <std::size_t kSize>
  static void Copy_Block(char* to, const char* from) {
#if defined(__SSE2__)
    // Spelled out, as a plain memcpy of this size may become a slow string instruction.
    for (std::size_t i = 0; i < kSize; i += 16) {
      _mm_storeu_si128(reinterpret_cast<__m128i*>(to + i),
                       _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + i)));
    }
#else
    std::memcpy(to, from, kSize);
#endif
  }
  void Write_Text_Slowly(std::string_view text);
  void Write_Bytes(const char* data, std::size_t size);
  // Writes out the buffer up to and with its last line feed, and keeps the rest at its start;
  // all of it where it holds no line feed.
  void Write_Whole_Lines();
  void Write_Out(const char* data, std::size_t size);

  ByteSink& sink_;
  const LineEnd line_end_;
  char* const buffer_;
  const std::size_t buffer_size_;
  std::size_t used_ = 0;
  int error_number_ = 0;
};

}  // namespace ostrevan::platform
