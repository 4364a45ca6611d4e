// The reminder run: which entries are listed, and the page's fixed texts.
#include "report/report.h"

#include <charconv>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string_view>
#include <vector>

#include "calendar/calendar.h"
#include "reminder_file/reminder_file.h"

namespace ostrevan::report {

namespace {

constexpr std::string_view kTitle = "Ostrevan - Ver 1.0";
constexpr std::string_view kNotice = "Copyright (c) 2026 The Ostrevan developers";
constexpr std::string_view kStarLine = "*****************************************************";
constexpr std::string_view kHeading = "REMINDER OF DATES UPCOMING WITHIN 2 WEEKS FROM NOW...";
constexpr std::string_view kTodayLead = "---------------- Today is ";
constexpr std::string_view kTodayTail = " ---------------------";
constexpr std::string_view kArrow = "--->";
constexpr std::string_view kDaysBefore = "days before";
constexpr std::string_view kCannotReadDates = "Sorry, I can't read dates";
constexpr std::string_view kNothingToReport = "No noted dates to report...";
constexpr std::string_view kLineEnd = "\n";
constexpr std::string_view kFormFeed = "\f";

void Write_Line(platform::TextOutput& page, std::string_view line) {
  page.Write_Text(line);
  page.Write_Text(kLineEnd);
}

void Write_Banner(platform::TextOutput& page, const platform::date& today_date) {
  Write_Line(page, kTitle);
  Write_Line(page, kNotice);
  Write_Line(page, kStarLine);
  Write_Line(page, kHeading);
  page.Write_Text(kTodayLead);
  page.Write_Number(today_date.da_mon);
  page.Write_Text(" ");
  page.Write_Number(today_date.da_day);
  Write_Line(page, kTodayTail);
}

// Room for six characters is enough for a 16-bit number, and for a gap within the window.
char* Put_Number(char* out, int value) {
  return std::to_chars(out, out + 6, value).ptr;
}

char* Put_Text(char* out, std::string_view text) {
  std::memcpy(out, text.data(), text.size());
  return out + text.size();
}

// An entry line up to its occasion: month, day, "--->", the gap and "days before", one space
// apart and one after.
struct EntryLead {
  // Months and days of 16 bits, a gap of the window, the words and the spaces fit with room to
  // spare; the whole of it may be read, so that it is copied as a block.
  static constexpr std::size_t kSize = 48;
  char text[kSize - 1] = {};
  std::uint8_t length = 0;

  EntryLead() = default;
  EntryLead(std::int16_t month, std::int16_t day, int gap) {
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
  std::string_view View() const { return {text, length}; }
};

// Which noted dates are listed, and the leads of their entry lines. A page may have a million
// entry lines, so the answers for the dates most files hold, months 1 to 12 with days of one or
// two digits, are worked out once, before the first entry.
class ListedDates {
 public:
  ListedDates(int today, int year, int start_warn)
      : today_(today), year_(year), start_warn_(start_warn) {
    leads_.emplace_back();  // the slot of kNotListed
    for (int month = 1; month <= kMonths; ++month) {
      for (int day = 0; day < kTabulatedDays; ++day) {
        if (const std::optional<EntryLead> lead = Work_Out(month, day)) {
          lead_index_[month - 1][day] = static_cast<std::uint16_t>(leads_.size());
          leads_.push_back(*lead);
        }
      }
    }
  }

  // The lead of the entry line for a noted date, or null when it is not listed.
  const EntryLead* Find(std::int16_t month, std::int16_t day) {
    if (static_cast<unsigned>(month - 1) < kMonths && static_cast<unsigned>(day) < kTabulatedDays) {
      const std::uint16_t index = lead_index_[month - 1][day];
      return index == kNotListed ? nullptr : &leads_[index];
    }
    const std::optional<EntryLead> lead = Work_Out(month, day);
    if (!lead) return nullptr;
    other_lead_ = *lead;
    return &other_lead_;
  }

 private:
  static constexpr int kMonths = 12;
  static constexpr int kTabulatedDays = 100;
  static constexpr std::uint16_t kNotListed = 0;

  std::optional<EntryLead> Work_Out(std::int16_t month, std::int16_t day) const {
    const std::optional<int> day_in_year =
        calendar::Entry_Day_In_Year(month, day, today_, year_);
    if (!day_in_year) return std::nullopt;
    const int gap = *day_in_year - today_;
    if (!calendar::Is_Within_Window(gap, start_warn_)) return std::nullopt;
    return EntryLead(month, day, gap);
  }

  const int today_, year_, start_warn_;
  // Within one month each day of the window is reached by one day at most, so a dozen leads a
  // day of the window, a few hundred in all.
  std::uint16_t lead_index_[kMonths][kTabulatedDays] = {};
  std::vector<EntryLead> leads_;
  EntryLead other_lead_;
};

}  // namespace

void Write_Reminder_Page(const platform::date& today_date, std::unique_ptr<platform::ByteSource> fp,
                         platform::TextOutput& page) {
  const std::int16_t start_warn = 14;
  bool ReportFlag = false;
  const int year = today_date.da_year;

  Write_Banner(page, today_date);
  const int today = calendar::Today_Day_In_Year(today_date.da_mon, today_date.da_day, year);

  bool dates_read = false;
  if (fp != nullptr) {
    reminder_file::ReminderFile dates(*fp);
    ListedDates listed(today, year, start_warn);
    while (const std::optional<reminder_file::Entry> entry = dates.Read_Next_Entry()) {
      const EntryLead* const lead = listed.Find(entry->month, entry->day);
      if (lead == nullptr) continue;
      ReportFlag = true;
      page.Write_Line_Of_Blocks<EntryLead::kSize, reminder_file::kReadableFromOccasion>(
          lead->View(), entry->occasion);
    }
    dates_read = !dates.Failed();
    fp.reset();
  }
  if (!dates_read) Write_Line(page, kCannotReadDates);

  if (ReportFlag) {
    Write_Line(page, kStarLine);
  } else {
    Write_Line(page, kNothingToReport);
    Write_Line(page, kStarLine);
    page.Write_Text(kFormFeed);
  }
  page.Write_Text(kFormFeed);
}

}  // namespace ostrevan::report
