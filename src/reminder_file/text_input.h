// Reading a file as text the way the program's first platform did: every carriage return is
// dropped and a Ctrl-Z byte ends the data. Nothing else is changed.
#pragma once

#include <cstddef>

#include "platform/files.h"

namespace ostrevan::reminder_file {

inline constexpr char kEndOfText = '\x1a';  // Ctrl-Z

class TextInput {
 public:
  explicit TextInput(platform::ByteSource& source) : source_(source) {}

  // The count; 0 only once the text has ended.
  std::size_t Read(char* buffer, std::size_t size);
  bool Ended() const { return ended_; }
  // A read error, rather than the end of the data, ended the text.
  bool Failed() const { return failed_; }
  int Error_Number() const { return error_number_; }

 private:
  platform::ByteSource& source_;
  bool ended_ = false;
  bool failed_ = false;
  int error_number_ = 0;
};

}  // namespace ostrevan::reminder_file
