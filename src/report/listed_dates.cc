// Working out which noted dates are listed, and writing their entry lines.
#include "report/listed_dates.h"

#include <charconv>
#include <cstring>
#include <string_view>

namespace ostrevan::report {

namespace {

constexpr std::string_view kArrow = "--->";
constexpr std::string_view kDaysBefore = "days before";

// Room for six characters is enough for a 16-bit number, and for a gap within the window.
char* Put_Number(char* out, int value) {
  return std::to_chars(out, out + 6, value).ptr;
}

char* Put_Text(char* out, std::string_view text) {
  std::memcpy(out, text.data(), text.size());
  return out + text.size();
}

}  // namespace

EntryLead::EntryLead(std::int16_t month, std::int16_t day, int gap) {
  char* end = Put_Number(text, month);
  end = Put_Text(end, " ");
  end = Put_Number(end, day);
  end = Put_Text(end, " ");
  end = Put_Text(end, kArrow);
  end = Put_Text(end, " ");
  end = Put_Number(end, gap);
  end = Put_Text(end, " ");
  end = Put_Text(end, kDaysBefore);
  end = Put_Text(end, " ");
  length = static_cast<std::uint8_t>(end - text);
}

ListedDates::ListedDates(const Window& window) : window_(window) {
  for (int month = 1; calendar::Is_Month(month); ++month) {
    for (int day = 0; day < kTabulatedDays; ++day) {
      if (const std::optional<EntryLead> lead = Work_Out(month, day)) {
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
