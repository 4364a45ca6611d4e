// The calendar's lines: its header, an event for each rule of each record's days, its end.
#include "ics/calendar_export.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <optional>
#include <string_view>

#include "ics/content_lines.h"
#include "ics/page_days.h"
#include "ics/record_uids.h"
#include "ics/shown_text.h"
#include "ics/year_rules.h"
#include "reminder_file/fault_wording.h"
#include "reminder_file/reminder_file.h"

namespace ostrevan::ics {

namespace {

constexpr std::string_view kBegin = "BEGIN:VCALENDAR";
constexpr std::string_view kVersion = "VERSION:2.0";
constexpr std::string_view kProductId = "PRODID:-//The Ostrevan developers//ostrevan-ics//EN";
constexpr std::string_view kScale = "CALSCALE:GREGORIAN";
constexpr std::string_view kEnd = "END:VCALENDAR";
constexpr std::string_view kUidDomain = "@ostrevan";

// Text of a few numbers, put together in place.
class Digits {
 public:
  Digits& Text(std::string_view text) {
    std::copy(text.begin(), text.end(), text_ + length_);
    length_ += text.size();
    return *this;
  }
  // `number` in `base`, at least `width` digits.
  template <typename Integer>
  Digits& Number(Integer number, int width = 1, int base = 10) {
    char digits[24];
    const char* end = std::to_chars(digits, digits + sizeof digits, number, base).ptr;
    for (int fill = width - static_cast<int>(end - digits); fill > 0; --fill) Text("0");
    return Text(std::string_view(digits, end - digits));
  }
  std::string_view View() const { return {text_, length_}; }

 private:
  char text_[96];
  std::size_t length_ = 0;
};

// Seconds since 1970 that a calendar can write, whose years have four digits.
constexpr std::int64_t kLatestStamp = 253402300799;  // 9999-12-31 23:59:59

Digits Stamp_Line(std::int64_t stamp) {
  using namespace std::chrono;
  const std::int64_t seconds = std::clamp<std::int64_t>(stamp, 0, kLatestStamp);
  const sys_days day = floor<days>(sys_seconds(std::chrono::seconds(seconds)));
  const year_month_day date(day);
  const std::int64_t of_day = seconds - std::int64_t(day.time_since_epoch().count()) * 86400;
  Digits line;
  line.Text("DTSTAMP:")
      .Number(int(date.year()), 4)
      .Number(unsigned(date.month()), 2)
      .Number(unsigned(date.day()), 2)
      .Text("T")
      .Number(of_day / 3600, 2)
      .Number(of_day / 60 % 60, 2)
      .Number(of_day % 60, 2)
      .Text("Z");
  return line;
}

// The occasion after `property`, with `line_break` for each of its line breaks and iCalendar's
// special characters escaped.
void Put_Text(ContentLines& lines, std::string_view property, std::string_view occasion,
              std::string_view line_break) {
  lines.Put(property);
  For_Each_Shown_Character(occasion, [&](const ShownCharacter& c) {
    switch (c.code) {
      case '\n':
        lines.Put(line_break);
        break;
      case '\\':
        lines.Put("\\\\");
        break;
      case ';':
        lines.Put("\\;");
        break;
      case ',':
        lines.Put("\\,");
        break;
      default:
        lines.Put(c.utf8);
    }
  });
  lines.End();
}

class CalendarWriter {
 public:
  CalendarWriter(shared::TextOutput& out, std::int64_t stamp)
      : lines_(out), stamp_(Stamp_Line(stamp)) {}

  void Begin() {
    lines_.Line(kBegin);
    lines_.Line(kVersion);
    lines_.Line(kProductId);
    lines_.Line(kScale);
  }

  void Record(const reminder_file::Entry& entry) {
    const PageDays page_days = Find_Page_Days(entry.month, entry.day);
    if (page_days.count == 0) return;
    const std::string_view occasion = entry.occasion.View();
    const RecordName name = names_.Name(Record_Hash(occasion, entry.month, entry.day));
    const bool of_lines = occasion.find('\n') != std::string_view::npos;
    const YearRules rules = Year_Rules(page_days);
    for (int i = 0; i < rules.count; ++i) Event(name, i, rules.rules[i], occasion, of_lines);
  }

  void End() { lines_.Line(kEnd); }
  bool Ready() const { return names_.Ready(); }

 private:
  void Event(const RecordName& name, int event, const YearRule& rule, std::string_view occasion,
             bool of_lines) {
    lines_.Line("BEGIN:VEVENT");
    lines_.Line(Digits()
                    .Text("UID:")
                    .Number(name.hash, 16, 16)
                    .Text("-")
                    .Number(name.identical_before)
                    .Text("-")
                    .Number(event)
                    .Text(kUidDomain)
                    .View());
    lines_.Line(stamp_.View());
    lines_.Line(Digits()
                    .Text("DTSTART;VALUE=DATE:")
                    .Number(rule.first_year, 4)
                    .Number(rule.month, 2)
                    .Number(rule.day, 2)
                    .View());
    if (rule.last_year != rule.first_year) {
      Digits rrule;
      rrule.Text("RRULE:FREQ=YEARLY");
      if (rule.interval != 1) rrule.Text(";INTERVAL=").Number(rule.interval);
      rrule.Text(";UNTIL=").Number(rule.last_year, 4).Number(rule.month, 2).Number(rule.day, 2);
      lines_.Line(rrule.View());
    }
    // A summary is one line; the whole text goes in the description.
    Put_Text(lines_, "SUMMARY:", occasion, " ");
    if (of_lines) Put_Text(lines_, "DESCRIPTION:", occasion, "\\n");
    lines_.Line("TRANSP:TRANSPARENT");
    lines_.Line("END:VEVENT");
  }

  ContentLines lines_;
  const Digits stamp_;
  RecordNames names_;
};

// Tells each fault as the page does, and notes any that leaves a record out of the calendar:
// every one but a line without ";" that joins the next record, which is read with it.
class ExportFaults final : public reminder_file::FaultSink {
 public:
  explicit ExportFaults(platform::Diagnostics& diagnostics) : teller_(diagnostics) {}
  void Found(const reminder_file::Fault& fault) override {
    teller_.Found(fault);
    record_left_out_ |= fault.kind != reminder_file::FaultKind::kOccasionOfLines;
  }
  void Entries_Ended() override { teller_.Entries_Ended(); }
  bool Record_Left_Out() const { return record_left_out_; }

 private:
  reminder_file::FaultTeller teller_;
  bool record_left_out_ = false;
};

}  // namespace

Export Write_Calendar(platform::ByteSource& dates, std::int64_t stamp, shared::TextOutput& out,
                      platform::Diagnostics& diagnostics) {
  CalendarWriter writer(out, stamp);
  if (!writer.Ready()) return Export::kOutOfMemory;
  writer.Begin();
  ExportFaults faults(diagnostics);
  reminder_file::ReminderFile file(dates, faults);
  while (const std::optional<reminder_file::Entry> entry = file.Read_Entry()) {
    writer.Record(*entry);
  }
  if (file.Out_Of_Memory()) return Export::kOutOfMemory;
  writer.End();
  return faults.Record_Left_Out() ? Export::kPartOnly : Export::kWhole;
}

}  // namespace ostrevan::ics
