// A name as a record's occasion can hold it, so that nothing in it breaks its record or the ones
// after it: each ';' a ',', each line break, tab and other control character a space, U+FEFF
// dropped, runs of white space one space, none at either end.
#pragma once

#include <string_view>

#include "import/property_text.h"

namespace ostrevan::import {

// Appends `name`, UTF-8 text, to `out` in its safe form.
void Append_Safe_Name(std::string_view name, PropertyText& out);

// Whether the safe form of `name` is empty.
bool Is_Blank(std::string_view name);

}  // namespace ostrevan::import
