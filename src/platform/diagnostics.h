// Lines for standard error, as Unix tools tell them: "ostrevan: " and the message.
#pragma once

#include <cstddef>
#include <string_view>

namespace ostrevan::platform {

// Standard error, or memory in tests.
class Diagnostics {
 public:
  // Room for the longest line told, with two quotes of 60 bytes each written as escapes.
  static constexpr std::size_t kLongestMessage = 1024;
  // One line, without the program's name or a line end; cut at kLongestMessage.
  virtual void Tell(std::string_view message) = 0;

 protected:
  ~Diagnostics() = default;  // nothing is deleted through this interface
};

// Each line goes out in one write, so that lines never mix with what else goes to the file. A
// line that cannot be written is dropped, a pipe without a reader or a file past its size limit
// ending neither the run nor its page.
class StandardError final : public Diagnostics {
 public:
  void Tell(std::string_view message) override;
};

}  // namespace ostrevan::platform
