// Which noted dates the page lists, and their entry lines.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

#include "calendar/calendar.h"
#include "reminder_file/padded_text.h"
#include "shared/text_output.h"

namespace ostrevan::report {

// Where the reminder window lies: today's day number in its year, and how many days on it reaches.
struct Window {
  int today;
  int year;
  int start_warn;
};

// An entry line up to its occasion: month, day, "--->", the gap and "days before", one space
// apart and one after.
struct EntryLead {
  // Months and days of 16 bits, a gap of the window, the words and the spaces fit with room to
  // spare; all of it may be read, as one block.
  static constexpr std::size_t kReadable = 48;
  char text[kReadable] = {};
  std::uint8_t length = 0;

  EntryLead() = default;
  EntryLead(std::int16_t month, std::int16_t day, int gap);
};

// Which noted dates are listed, and the leads of their entry lines. A page may have a million
// entry lines, so the answers for the dates most files hold, months 1 to 12 with days of one or
// two digits, are worked out once, before the first entry.
class ListedDates {
 public:
  explicit ListedDates(const Window& window);

  // The lead of the entry line for a noted date, or null when it is not listed.
  const EntryLead* Find(std::int16_t month, std::int16_t day) {
    if (calendar::Is_Month(month) && static_cast<unsigned>(day) < kTabulatedDays) {
      const std::uint16_t index = lead_index_[month - 1][day];
      return index == kNotListed ? nullptr : &leads_[index];
    }
    const std::optional<EntryLead> lead = Work_Out(month, day);
    if (!lead) return nullptr;
    other_lead_ = *lead;
    return &other_lead_;
  }

 private:
  static constexpr int kTabulatedDays = 100;
  static constexpr std::uint16_t kNotListed = 0;

  std::optional<EntryLead> Work_Out(std::int16_t month, std::int16_t day) const;

  const Window window_;
  std::uint16_t lead_index_[calendar::kMonthsInYear][kTabulatedDays] = {};
  // Room for a lead for every tabulated date, and the slot of kNotListed, whatever the window;
  // within one month each day of the window is reached by one day at most, so a few hundred are
  // used.
  std::array<EntryLead, 1 + calendar::kMonthsInYear * kTabulatedDays> leads_;
  std::uint16_t lead_count_ = 1;
  EntryLead other_lead_;
};

// Writes the entry line of `lead` and `occasion`, plainly. Its lines go out together, unless the
// entry is longer than the page's buffer.
void Write_Entry_Line(shared::TextOutput& page, const EntryLead& lead,
                      const reminder_file::PaddedText& occasion);

}  // namespace ostrevan::report
