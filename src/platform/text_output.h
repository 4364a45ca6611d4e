// Writing the page the way the program's first platform wrote text to standard output: each
// line feed becomes the platform's line end, every other byte goes out as it is.
#pragma once

#include <cstddef>
#include <cstring>
#include <memory>
#include <optional>
#include <span>
#include <string_view>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace ostrevan::platform {

// Where written bytes go: standard output, or memory in tests.
class ByteSink {
 public:
  virtual ~ByteSink() = default;
  // Writes all `size` bytes; false on failure, with errno telling why.
  virtual bool Write(const char* data, std::size_t size) = 0;
};

// The process's standard output, in binary mode: line ends are TextOutput's business.
class StandardOutput final : public ByteSink {
 public:
  StandardOutput();
  bool Write(const char* data, std::size_t size) override;
};

enum class LineEnd { kLineFeed, kCarriageReturnLineFeed };

#ifdef _WIN32
inline constexpr LineEnd kPlatformLineEnd = LineEnd::kCarriageReturnLineFeed;
#else
inline constexpr LineEnd kPlatformLineEnd = LineEnd::kLineFeed;
#endif

// The two pieces of a line that Write_Lines_Of_Blocks writes, before its line end.
struct LineOfBlocks {
  std::string_view lead;
  std::string_view text;
};

// Buffered text output. The first failed write is remembered and everything after it is
// dropped, so the caller checks once, at the end.
class TextOutput {
 public:
  static constexpr std::size_t kDefaultBufferSize = 64 * 1024;
  // The buffer holds more than a line of blocks, two hundred bytes at the least.
  explicit TextOutput(ByteSink& sink, LineEnd line_end = kPlatformLineEnd,
                      std::size_t buffer_size = kDefaultBufferSize);
  TextOutput(const TextOutput&) = delete;
  TextOutput& operator=(const TextOutput&) = delete;

  // Writes `text`, each line feed in it as the line end.
  void Write_Text(std::string_view text) {
    // Inline, for the common case of a piece of a line that fits the buffer as it is.
    if (line_end_ == LineEnd::kLineFeed && text.size() <= buffer_size_ - used_) {
      std::memcpy(buffer_.get() + used_, text.data(), text.size());
      used_ += text.size();
      return;
    }
    Write_Text_Slowly(text);
  }
  // Writes `lead`, `text` and a line end, as Write_Text would, for a caller who can promise that
  // kLeadReadable bytes from lead.data() on, and kTextReadable bytes from text.data() on, may all
  // be read. Short pieces of varying length are then copied as blocks of a fixed size, which is
  // much faster than copies of just their own length.
  template <std::size_t kLeadReadable, std::size_t kTextReadable>
  void Write_Line_Of_Blocks(std::string_view lead, std::string_view text) {
    if (line_end_ == LineEnd::kLineFeed && lead.size() <= kLeadReadable &&
        text.size() <= kTextReadable && kLeadReadable + kTextReadable < buffer_size_ - used_) {
      char* const start = buffer_.get() + used_;
      used_ += Put_Line_Of_Blocks<kLeadReadable, kTextReadable>(start, lead, text) - start;
      return;
    }
    Write_Text(lead);
    Write_Text(text);
    Write_Text("\n");
  }
  // Writes the line that `line_of(item)` gives for each of `items`, where it gives one, as
  // Write_Line_Of_Blocks would; returns whether it wrote any. Room for all of them is made sure
  // of once, and the place to write is kept in a local, so that each line costs little more
  // than its copies.
  template <std::size_t kLeadReadable, std::size_t kTextReadable, typename Item, typename LineOf>
  bool Write_Lines_Of_Blocks(std::span<const Item> items, LineOf&& line_of) {
    constexpr std::size_t kMostPerLine = kLeadReadable + kTextReadable + 1;
    bool wrote_any = false;
    std::size_t next = 0;
    if (line_end_ == LineEnd::kLineFeed && items.size() <= buffer_size_ / kMostPerLine) {
      if (items.size() > (buffer_size_ - used_) / kMostPerLine) Flush();
      char* const start = buffer_.get() + used_;
      char* out = start;
      for (; next < items.size(); ++next) {
        const std::optional<LineOfBlocks> line = line_of(items[next]);
        if (!line) continue;
        if (line->lead.size() > kLeadReadable || line->text.size() > kTextReadable) break;
        wrote_any = true;
        out = Put_Line_Of_Blocks<kLeadReadable, kTextReadable>(out, line->lead, line->text);
      }
      used_ += out - start;
    }
    for (; next < items.size(); ++next) {
      if (const std::optional<LineOfBlocks> line = line_of(items[next])) {
        wrote_any = true;
        Write_Line_Of_Blocks<kLeadReadable, kTextReadable>(line->lead, line->text);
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
  // Puts `lead`, `text` and a line feed at `out`, which has room for kLeadReadable +
  // kTextReadable + 1 bytes, the pieces being no longer than their blocks; returns the end.
  template <std::size_t kLeadReadable, std::size_t kTextReadable>
  static char* Put_Line_Of_Blocks(char* out, std::string_view lead, std::string_view text) {
    Copy_Block<kLeadReadable>(out, lead.data());
    out += lead.size();
    Copy_Block<kTextReadable>(out, text.data());
    out += text.size();
    *out++ = '\n';
    return out;
  }
  template <std::size_t kSize>
  static void Copy_Block(char* to, const char* from) {
    static_assert(kSize % 16 == 0);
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
  void Write_Out(const char* data, std::size_t size);

  ByteSink& sink_;
  const LineEnd line_end_;
  const std::size_t buffer_size_;
  std::unique_ptr<char[]> buffer_;
  std::size_t used_ = 0;
  int error_number_ = 0;
};

}  // namespace ostrevan::platform
