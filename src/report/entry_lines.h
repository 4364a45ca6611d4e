// The entry line of a listed date read rule by rule: its lead, its occasion and a line end.
#pragma once

#include "reminder_file/padded_text.h"
#include "report/listed_dates.h"
#include "report/text_output.h"

namespace ostrevan::report {

// Writes the entry line of `lead` and `occasion`. Its lines go out together, unless the entry is
// longer than the page's buffer.
void Write_Entry_Line(TextOutput& page, const EntryLead& lead,
                      const reminder_file::PaddedText& occasion);

}  // namespace ostrevan::report
