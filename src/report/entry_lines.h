// The entry lines of the page: for each listed date, its lead, its occasion and a line end.
#pragma once

#include <span>

#include "reminder_file/padded_text.h"
#include "reminder_file/record_grammar.h"
#include "report/listed_dates.h"
#include "report/text_output.h"

namespace ostrevan::report {

// Writes the entry line of `lead` and `occasion`. Its lines go out together, unless the entry is
// longer than the page's buffer.
void Write_Entry_Line(TextOutput& page, const EntryLead& lead,
                      const reminder_file::PaddedText& occasion);

// Writes the entry line of each of `entries` that `listed` lists, in their order, as
// Write_Entry_Line would; returns whether it wrote any.
bool Write_Entry_Lines(TextOutput& page, std::span<const reminder_file::Entry> entries,
                       ListedDates& listed);

}  // namespace ostrevan::report
