// Quoting the text of the reminder file for a person to read on a terminal.
#pragma once

#include <cstddef>
#include <string_view>

#include "reminder_file/message.h"

namespace ostrevan::reminder_file {

// Between `quote`s, every byte that might drive a terminal or would not show as an escape (\t, \n,
// \xHH, \ before the quote and the backslash); UTF-8 as it stands, but for the controls and the
// characters that would not show or would hide or reorder text, written \uXXXX or \UXXXXXXXX.
void Quote(Message& message, std::string_view text, char quote = '"');

// The bytes of the character `text` begins with, as Quote takes them: a well-formed UTF-8 sequence
// of a character other than a control, or else one byte.
std::size_t Character_Length(std::string_view text);

}  // namespace ostrevan::reminder_file
