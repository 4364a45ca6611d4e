// What the user should know about the input or the run, told on standard error one line at a
// time, as Unix tools tell it: "ostrevan: " and the message.
#pragma once

#include <cstddef>
#include <string_view>
#include <type_traits>

namespace ostrevan::platform {

// Where the lines go: standard error, or memory in tests.
class Diagnostics {
 public:
  virtual ~Diagnostics() = default;
  // Tells one line, given without the program's name and without a line end.
  virtual void Tell(std::string_view message) = 0;
};

class StandardError final : public Diagnostics {
 public:
  void Tell(std::string_view message) override;
};

// A message put together in place, without allocating, and cut at its capacity.
class Message {
 public:
  static constexpr std::size_t kCapacity = 512;
  Message& operator<<(std::string_view text);
  Message& operator<<(char c) { return *this << std::string_view(&c, 1); }
  template <typename Count>
  requires std::is_unsigned_v<Count> &&(!std::is_same_v<Count, char>)Message& operator<<(
      Count count) {
    return Append_Count(count);
  }
  // Adds `text` between `quote`s, with every byte that might drive a terminal, or that would not
  // show, written as an escape: \t, \n, \xHH, and \ before the quote and the backslash.
  // Characters of UTF-8 stay as they are, but for the controls and for those that would hide or
  // reorder text, the format characters, which are written \uXXXX or \UXXXXXXXX.
  Message& Quote(std::string_view text, char quote = '"');
  std::string_view View() const { return {text_, length_}; }

 private:
  Message& Append_Count(unsigned long long count);
  char text_[kCapacity];
  std::size_t length_ = 0;
};

}  // namespace ostrevan::platform
