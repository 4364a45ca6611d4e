// The reminder run: which entries are listed, and the page's fixed texts.
#include "report/report.h"

#include <cstdint>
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

// month, day, "--->", the gap, "days before" and the occasion, one space apart.
void Write_Entry_Line(platform::TextOutput& page, const reminder_file::Entry& entry, int gap) {
  page.Write_Number(entry.month);
  page.Write_Text(" ");
  page.Write_Number(entry.day);
  page.Write_Text(" ");
  page.Write_Text(kArrow);
  page.Write_Text(" ");
  page.Write_Number(gap);
  page.Write_Text(" ");
  page.Write_Text(kDaysBefore);
  page.Write_Text(" ");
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
