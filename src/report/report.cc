// The reminder run: which entries are listed, and the page's fixed texts.
#include "report/report.h"

#include <charconv>
#include <cstdint>
#include <cstring>
#include <string_view>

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

[[gnu::always_inline]] inline char* Put_Number(char* out, int value) {
  if (static_cast<unsigned>(value) < 100) {
    // Most months, days and gaps: one or two digits, written without a branch to mispredict.
    const bool two_digits = value >= 10;
    out[0] = static_cast<char>('0' + value / 10);
    out[two_digits] = static_cast<char>('0' + value % 10);
    return out + 1 + two_digits;
  }
  return std::to_chars(out, out + 8, value).ptr;
}

char* Put_Text(char* out, std::string_view text) {
  std::memcpy(out, text.data(), text.size());
  return out + text.size();
}

// month, day, "--->", the gap, "days before" and the occasion, one space apart. Everything up to
// the occasion is put in place at once: a page may have a million of these lines.
void Write_Entry_Line(platform::TextOutput& page, const reminder_file::Entry& entry, int gap) {
  constexpr std::size_t kLongestLead = 64;  // three numbers of up to 11 characters, and the words
  char* end = Put_Number(page.Reserve(kLongestLead), entry.month);
  end = Put_Text(end, " ");
  end = Put_Number(end, entry.day);
  end = Put_Text(end, " ");
  end = Put_Text(end, kArrow);
  end = Put_Text(end, " ");
  end = Put_Number(end, gap);
  end = Put_Text(end, " ");
  end = Put_Text(end, kDaysBefore);
  end = Put_Text(end, " ");
  page.Commit(end);
  Write_Line(page, entry.occasion);
}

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
    while (const std::optional<reminder_file::Entry> entry = dates.Read_Next_Entry()) {
      const std::optional<int> day_in_year =
          calendar::Entry_Day_In_Year(entry->month, entry->day, today, year);
      if (!day_in_year) continue;
      const int gap = *day_in_year - today;
      if (!calendar::Is_Within_Window(gap, start_warn)) continue;
      ReportFlag = true;
      Write_Entry_Line(page, *entry, gap);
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
