// Working out which noted dates are listed, and writing their entry lines.
#include "report/listed_dates.h"

#include <cstdio>
#include <string_view>

namespace ostrevan::report {

// Keeps one prepared lead per listed date and hands it to the line writer. Construction runs the
// same working out that later serves dates outside the table, so both paths agree on what is
// listed.
EntryLead::EntryLead(std::int16_t month, std::int16_t day, int gap) {
  constexpr char kFormat[] = "%d %d ---> %d days before ";
  length = static_cast<std::uint8_t>(std::snprintf(text, sizeof text, kFormat, month, day, gap));
}

ListedDates::ListedDates(const Window& window) : window_(window) {
  for (int month = 1; calendar::Is_Month(month); ++month) {
    for (int day = 0; day < kTabulatedDays; ++day) {
      if (const std::optional<EntryLead> lead = Work_Out(month, day)) {
        // The count starts at 1, so index 0 stays free to mean not listed; the index must be
        // stored before the count moves on.
        lead_index_[month - 1][day] = lead_count_;
        leads_[lead_count_++] = *lead;
      }
    }
  }
}

std::optional<EntryLead> ListedDates::Work_Out(std::int16_t month, std::int16_t day) const {
  const std::optional<int> day_in_year =
      calendar::Entry_Day_In_Year(month, day, window_.today, window_.year);
  if (!day_in_year) return std::nullopt;
  // Negative for a date already past: with today 363, 30 December 2028 is day 365, a gap of 2.
  const int gap = *day_in_year - window_.today;
  if (!calendar::Is_Within_Window(gap, window_.start_warn)) return std::nullopt;
  return EntryLead(month, day, gap);
}

void Write_Entry_Line(shared::TextOutput& page, const EntryLead& lead,
                      const reminder_file::PaddedText& occasion) {
  // With room for each line feed to become two bytes.
  page.Keep_Together(lead.length + 2 * occasion.size() + 2);
  page.Write_Text(std::string_view(lead.text, lead.length));
  page.Write_Text(occasion.View());
  page.Write_Text("\n");
}

}  // namespace ostrevan::report
