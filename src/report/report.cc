// The reminder page around its entry lines: the banner, today's date, the closing lines.
#include "report/report.h"

#include <cstdint>
#include <optional>
#include <string_view>

#include "calendar/calendar.h"
#include "reminder_file/fault_wording.h"
#include "reminder_file/reminder_file.h"
#include "report/listed_dates.h"
#include "report/usual_run.h"

namespace ostrevan::report {

namespace {

// Puts the page together from top to bottom: banner, entry lines, closing. Entries are read and
// written in one pass, so those listed before a read error are already on the page when the
// apology follows. Whether any entry was listed picks the closing, and whether reading succeeded
// picks the apology, independently of each other.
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

void Write_Line(shared::TextOutput& page, std::string_view line) {
  page.Write_Text(line);
  page.Write_Text(kLineEnd);
}

void Write_Banner(shared::TextOutput& page, const platform::date& today_date) {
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

// Writes the entry line of every entry of `dates` that `window` lists, in file order; whether it
// wrote any.
bool Write_Entry_Lines(reminder_file::ReminderFile& dates, const Window& window,
                       shared::TextOutput& page) {
  ListedDates listed(window);
  bool listed_any = false;
  for (;;) {
    // Tries the quick run first; only when it reads nothing does the loop take a single entry the
    // general way, then it tries the run again.
    const UsualRun run = Write_Usual_Run(dates, listed, page);
    listed_any |= run.listed_any;
    if (run.read_any) continue;
    const std::optional<reminder_file::Entry> entry = dates.Read_Entry();
    // No entry means either the end of the file or a failure; the caller tells them apart by
    // asking `dates` afterwards.
    if (!entry) return listed_any;
    if (const EntryLead* const lead = listed.Find(entry->month, entry->day)) {
      Write_Entry_Line(page, *lead, entry->occasion);
      listed_any = true;
    }
  }
}

}  // namespace

bool Write_Reminder_Page(const platform::date& today_date, platform::ByteSource* fp,
                         shared::TextOutput& page, platform::Diagnostics& diagnostics) {
  const std::int16_t start_warn = calendar::kStartWarn;
  bool ReportFlag = false;
  const int year = today_date.da_year;

  Write_Banner(page, today_date);
  const int today = calendar::Today_Day_In_Year(today_date.da_mon, today_date.da_day, year);

  bool dates_read = false;
  if (fp != nullptr) {
    reminder_file::FaultTeller faults(diagnostics);
    reminder_file::ReminderFile dates(*fp, faults);
    ReportFlag = Write_Entry_Lines(dates, Window{today, year, start_warn}, page);
    // Must come before the closing lines: a page cut short by lack of memory returns unfinished,
    // without an apology or closing.
    if (dates.Out_Of_Memory()) return false;
    dates_read = !dates.Failed();
  }
  // Covers both a null `fp` and a read that failed part way, so this line can follow entries
  // already written.
  if (!dates_read) Write_Line(page, kCannotReadDates);

  if (ReportFlag) {
    Write_Line(page, kStarLine);
  } else {
    Write_Line(page, kNothingToReport);
    Write_Line(page, kStarLine);
    // A page without entries ends in two form feeds, this one and the one below; a page with
    // entries ends in one.
    page.Write_Text(kFormFeed);
  }
  page.Write_Text(kFormFeed);
  return true;
}

}  // namespace ostrevan::report
