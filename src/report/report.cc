// The reminder page around its entry lines: the banner, today's date, the closing lines.
#include "report/report.h"

#include <cstdint>
#include <string_view>

#include "calendar/calendar.h"
#include "report/entry_lines.h"

namespace ostrevan::report {

namespace {

constexpr std::string_view kTitle = "Ostrevan - Ver 1.0";
constexpr std::string_view kNotice = "Copyright (c) 2026 The Ostrevan developers";
constexpr std::string_view kStarLine = "*****************************************************";
constexpr std::string_view kHeading = "REMINDER OF DATES UPCOMING WITHIN 2 WEEKS FROM NOW...";
constexpr std::string_view kTodayLead = "---------------- Today is ";
constexpr std::string_view kTodayTail = " ---------------------";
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

}  // namespace

void Write_Reminder_Page(const platform::date& today_date, std::unique_ptr<platform::ByteSource> fp,
                         platform::TextOutput& page, const ReadingPlan& plan) {
  const std::int16_t start_warn = 14;
  bool ReportFlag = false;
  const int year = today_date.da_year;

  Write_Banner(page, today_date);
  const int today = calendar::Today_Day_In_Year(today_date.da_mon, today_date.da_day, year);

  bool dates_read = false;
  if (fp != nullptr) {
    const EntryLinesWritten written =
        Write_Entry_Lines(*fp, Window{today, year, start_warn}, page, plan);
    ReportFlag = written.listed_any;
    dates_read = !written.read_failed;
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
