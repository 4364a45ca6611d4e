// Writing an entry line plainly, its lines kept together.
#include "report/entry_lines.h"

#include <string_view>

namespace ostrevan::report {

void Write_Entry_Line(TextOutput& page, const EntryLead& lead,
                      const reminder_file::PaddedText& occasion) {
  // With room for each line feed to become two bytes.
  page.Keep_Together(lead.length + 2 * occasion.size() + 2);
  page.Write_Text(std::string_view(lead.text, lead.length));
  page.Write_Text(occasion.View());
  page.Write_Text("\n");
}

}  // namespace ostrevan::report
