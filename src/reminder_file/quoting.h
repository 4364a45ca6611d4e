// Quoting the text of the reminder file for a person to read on a terminal.
#pragma once

#include <cstddef>
#include <string_view>

#include "reminder_file/message.h"

namespace ostrevan::reminder_file {

// Adds `text` to `message` between `quote`s, with every byte that might drive a terminal, or
// that would not show, written as an escape: \t, \n, \xHH, and \ before the quote and the
// backslash. Characters of UTF-8 stay as they are, but for the controls and for those that would
// not show or would hide or reorder text (the default-ignorable code points, the bidirectional
// controls, the format characters, the line and paragraph separators), which are written \uXXXX
// or \UXXXXXXXX.
void Quote(Message& message, std::string_view text, char quote = '"');

// The bytes of the character that `text` begins with, as Quote takes them: a well-formed UTF-8
// sequence of a character other than a control, or else the one byte alone; none of an empty
// text. Nothing past the end of `text` is looked at.
std::size_t Character_Length(std::string_view text);

}  // namespace ostrevan::reminder_file
