// The reader's text, past whose end bytes may be read: the quick reading looks ahead of a record,
// and the page copies an occasion as one block.
#pragma once

#include <cstddef>
#include <string_view>

namespace ostrevan::reminder_file {

// A view of a PaddedBuffer's text, past whose end kPadding more bytes may be read. Only the buffer
// makes one, and any part of one keeps the promise.
class PaddedText {
 public:
  static constexpr std::size_t kPadding = 68;

  PaddedText() : text_(kNoText, 0) {}
  const char* data() const { return text_.data(); }
  std::size_t size() const { return text_.size(); }
  std::string_view View() const { return text_; }
  PaddedText First(std::size_t length) const {
    return PaddedText(std::string_view(text_.data(), length < text_.size() ? length : size()));
  }
  PaddedText After(std::size_t count) const {
    return PaddedText(std::string_view(text_.data() + count, text_.size() - count));
  }

 private:
  friend class PaddedBuffer;
  static constexpr char kNoText[kPadding] = {};
  explicit PaddedText(std::string_view text) : text_(text) {}

  std::string_view text_;
};

// Memory for text and kPadding bytes more, sentinels after the text's end: no white space, sign,
// digit nor ';', so that loops over the text stop at its end without counting.
class PaddedBuffer {
 public:
  static constexpr char kSentinel = '\0';

  PaddedBuffer() = default;
  PaddedBuffer(const PaddedBuffer&) = delete;
  PaddedBuffer& operator=(const PaddedBuffer&) = delete;
  ~PaddedBuffer();

  // Keeps the text before `end`, in place where the system can, so that growing does not hold the
  // old memory and the new at once. False, the buffer as it was, when memory ran out.
  bool Resize(std::size_t capacity, std::size_t end);
  char* data() { return memory_; }
  const char* data() const { return memory_; }
  void End_At(std::size_t end);
  PaddedText Text(std::size_t from, std::size_t to) const {
    return PaddedText(std::string_view(memory_ + from, to - from));
  }

 private:
  char* memory_ = nullptr;
};

}  // namespace ostrevan::reminder_file
