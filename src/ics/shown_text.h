// An occasion's bytes as the text of a calendar's property: UTF-8 where they are UTF-8, any other
// byte read as Windows' Latin-1 (Windows-1252); control characters but tab and line feed left
// out, and the noncharacters U+FFFE and U+FFFF, which XML forbids, as well.
#pragma once

#include <string_view>

#include "ics/content_lines.h"

namespace ostrevan::ics {

// The line of `property`: the occasion, escaped, each line break as `line_break`. A summary leaves
// out the white space at its ends, and is "Noted date" where the occasion shows nothing. Whether
// the occasion is of several lines.
bool Put_Occasion(ContentLines& lines, std::string_view property, std::string_view occasion,
                  std::string_view line_break, bool summary);

}  // namespace ostrevan::ics
