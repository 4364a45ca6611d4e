// The reader's text, and the promise that lets the grammar look ahead of a record and the page
// copy an occasion as one fixed block: bytes past the end of the text may be read.
#pragma once

#include <cstddef>
#include <string_view>

namespace ostrevan::reminder_file {

// A view of the text in a PaddedBuffer, past whose end kPadding more bytes may be read, however
// short it is. Only the buffer makes one; any part of it keeps the promise, as the bytes past a
// part lie in the text or past its end.
class PaddedText {
 public:
  // As far as the quick reading of a record looks past its start, which checks it.
  static constexpr std::size_t kPadding = 68;

  PaddedText() : text_(kNoText, 0) {}
  const char* data() const { return text_.data(); }
  std::size_t size() const { return text_.size(); }
  std::string_view View() const { return text_; }
  // The first `length` bytes, at most all of them.
  PaddedText First(std::size_t length) const {
    return PaddedText(std::string_view(text_.data(), length < text_.size() ? length : size()));
  }
  // All but the first `count` bytes, of which there are at least as many.
  PaddedText After(std::size_t count) const {
    return PaddedText(std::string_view(text_.data() + count, text_.size() - count));
  }

 private:
  friend class PaddedBuffer;
  static constexpr char kNoText[kPadding] = {};
  explicit PaddedText(std::string_view text) : text_(text) {}

  std::string_view text_;
};

// Memory for text, kept kPadding bytes longer than its capacity. The bytes after the text's end
// are sentinels, which are neither white space, nor a sign, nor a digit, nor ';', so that loops
// over the text stop at its end without counting.
class PaddedBuffer {
 public:
  static constexpr char kSentinel = '\0';

  PaddedBuffer() = default;
  PaddedBuffer(const PaddedBuffer&) = delete;
  PaddedBuffer& operator=(const PaddedBuffer&) = delete;
  ~PaddedBuffer();

  // Makes room for `capacity` bytes of text, keeping those before `end`, in place where the
  // system can, as it can for large ones, so that growing it does not hold the old memory and
  // the new at once; the text then ends at `end`. False, the buffer as it was, when memory ran
  // out.
  bool Resize(std::size_t capacity, std::size_t end);
  char* data() { return memory_; }
  const char* data() const { return memory_; }
  // The text now ends at `end`: sentinels follow it.
  void End_At(std::size_t end);
  // The text [from, to).
  PaddedText Text(std::size_t from, std::size_t to) const {
    return PaddedText(std::string_view(memory_ + from, to - from));
  }

 private:
  char* memory_ = nullptr;
};

}  // namespace ostrevan::reminder_file
