// What the user should know about the input or the run, told on standard error one line at a
// time, as Unix tools tell it: "ostrevan: " and the message.
#pragma once

#include <charconv>
#include <concepts>
#include <cstddef>
#include <string_view>

namespace ostrevan::platform {

// Where the lines go: standard error, or memory in tests.
class Diagnostics {
 public:
  // Tells one line, given without the program's name and without a line end.
  virtual void Tell(std::string_view message) = 0;

 protected:
  // Nothing is deleted through this interface.
  ~Diagnostics() = default;
};

// Each line goes out whole in one write, so that lines never mix with what else goes to the same
// file, and a message longer than a Message holds is cut. A line that cannot be written is
// dropped, as there is nowhere left to tell of it: also when standard error is a pipe whose
// reader has gone, or a file past the file size limit, which then ends neither the run nor what
// it writes to standard output.
class StandardError final : public Diagnostics {
 public:
  void Tell(std::string_view message) override;
};

// bool, and the types of characters other than char: none is a number, nor a byte of a message.
template <typename T>
concept NotTextNorNumber = std::same_as<T, bool> || std::same_as<T, wchar_t> ||
    std::same_as<T, char8_t> || std::same_as<T, char16_t> || std::same_as<T, char32_t>;

// A message put together in place, without allocating, and cut at its capacity. Its pieces are
// text, a char, or an integer in decimal; a value of any other type is refused, rather than
// converted into one of those on the way.
class Message {
 public:
  // Room for the longest line told, with two quotes of 60 bytes each written as escapes.
  static constexpr std::size_t kCapacity = 1024;
  Message& operator<<(std::string_view text);
  template <std::same_as<char> Char>
  Message& operator<<(Char c) {
    return *this << std::string_view(&c, 1);
  }
  // Also of signed char and unsigned char, which are std::int8_t and std::uint8_t.
  template <std::integral Integer>
  requires(!std::same_as<Integer, char> && !NotTextNorNumber<Integer>) Message& operator<<(
      Integer number) {
    char digits[24];
    const std::to_chars_result result = std::to_chars(digits, digits + sizeof digits, number);
    return *this << std::string_view(digits, result.ptr - digits);
  }
  std::string_view View() const { return {text_, length_}; }

 private:
  char text_[kCapacity];
  std::size_t length_ = 0;
};

}  // namespace ostrevan::platform
