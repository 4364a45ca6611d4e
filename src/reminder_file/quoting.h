// Quoting the text of the reminder file for a person to read on a terminal.
#pragma once

#include <string_view>

#include "platform/diagnostics.h"

namespace ostrevan::reminder_file {

// Adds `text` to `message` between `quote`s, with every byte that might drive a terminal, or
// that would not show, written as an escape: \t, \n, \xHH, and \ before the quote and the
// backslash. Characters of UTF-8 stay as they are, but for the controls and for those that would
// hide or reorder text, the format characters, which are written \uXXXX or \UXXXXXXXX.
void Quote(platform::Message& message, std::string_view text, char quote = '"');

}  // namespace ostrevan::reminder_file
