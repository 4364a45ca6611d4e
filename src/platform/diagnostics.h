// What the user should know about the input or the run, told on standard error one line at a
// time, as Unix tools tell it: "ostrevan: " and the message.
#pragma once

#include <cstddef>
#include <string_view>

namespace ostrevan::platform {

// Where the lines go: standard error, or memory in tests.
class Diagnostics {
 public:
  // Room for the longest line told, with two quotes of 60 bytes each written as escapes.
  static constexpr std::size_t kLongestMessage = 1024;
  // Tells one line, given without the program's name and without a line end; cut at
  // kLongestMessage.
  virtual void Tell(std::string_view message) = 0;

 protected:
  // Nothing is deleted through this interface.
  ~Diagnostics() = default;
};

// Each line goes out whole in one write, so that lines never mix with what else goes to the same
// file. A line that cannot be written is
// dropped, as there is nowhere left to tell of it: also when standard error is a pipe whose
// reader has gone, or a file past the file size limit, which then ends neither the run nor what
// it writes to standard output.
class StandardError final : public Diagnostics {
 public:
  void Tell(std::string_view message) override;
};

}  // namespace ostrevan::platform
