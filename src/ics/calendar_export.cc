// The calendar's lines: its header, an event for each rule of each record's days, its end.
#include "ics/calendar_export.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstring>
#include <optional>
#include <span>
#include <string_view>

#include "ics/content_lines.h"
#include "ics/event_days.h"
#include "ics/record_uids.h"
#include "ics/shown_text.h"
#include "reminder_file/fault_wording.h"
#include "reminder_file/reminder_file.h"

namespace ostrevan::ics {

namespace {

constexpr std::string_view kBegin =
    "BEGIN:VCALENDAR\r\n"
    "VERSION:2.0\r\n"
    "PRODID:-//The Ostrevan developers//ostrevan-ics//EN\r\n"
    "CALSCALE:GREGORIAN\r\n";
constexpr std::string_view kEnd = "END:VCALENDAR\r\n";
constexpr std::string_view kEventBegin = "BEGIN:VEVENT\r\n";
constexpr std::string_view kEventEnd = "TRANSP:TRANSPARENT\r\nEND:VEVENT\r\n";
constexpr std::string_view kUidDomain = "@ostrevan";
// Seconds since 1970 that a calendar can write, whose years have four digits.
constexpr std::int64_t kLatestStamp = 253402300799;  // 9999-12-31 23:59:59
constexpr std::size_t kStampSize = 26;
// The UID line: "UID:", the hash's 16 digits, the record's number, of 20 digits at most, the
// event's, below 256, each after a "-", the domain and the line's end.
constexpr std::size_t kMostUid = 4 + 16 + 1 + 20 + 1 + 3 + kUidDomain.size() + 2;

char* Put_Stamp_Line(char* at, std::int64_t stamp) {
  using namespace std::chrono;
  const std::int64_t seconds = std::clamp<std::int64_t>(stamp, 0, kLatestStamp);
  const sys_days day = floor<days>(sys_seconds(std::chrono::seconds(seconds)));
  const year_month_day date(day);
  const std::int64_t of_day = seconds - std::int64_t(day.time_since_epoch().count()) * 86400;
  at = Put_Date(Put_Text(at, "DTSTAMP:"), int(date.year()), unsigned(date.month()),
                unsigned(date.day()));
  at = Put_Digits(Put_Text(at, "T"), of_day / 3600 * 10000 + of_day / 60 % 60 * 100 + of_day % 60,
                  6);
  return Put_Text(Put_Text(at, "Z"), ContentLines::kLineEnd);
}

class CalendarWriter {
 public:
  CalendarWriter(shared::TextOutput& out, std::int64_t stamp) : lines_(out) {
    Put_Stamp_Line(stamp_, stamp);
  }

  // False when memory ran out.
  bool Record(const reminder_file::Entry& entry) {
    const std::optional<std::span<const DateLines>> days = Event_Days(entry.month, entry.day);
    if (!days) return false;
    if (days->empty()) return true;
    const std::string_view occasion = entry.occasion.View();
    const RecordName name = names_.Name(Record_Hash(occasion, entry.month, entry.day));
    // Each event's lines before its summary, the record's part of the UID made once.
    char head[kEventBegin.size() + kMostUid + kStampSize + DateLines::kMost];
    char* at = Put_Digits(Put_Text(Put_Text(head, kEventBegin), "UID:"), name.hash, 16, 16);
    at = std::to_chars(Put_Text(at, "-"), head + sizeof head, name.number).ptr;
    char* const record_uid_end = Put_Text(at, "-");
    for (std::size_t event = 0; event < days->size(); ++event) {
      at = std::to_chars(record_uid_end, head + sizeof head, event).ptr;
      at = Put_Text(Put_Text(Put_Text(at, kUidDomain), ContentLines::kLineEnd),
                    std::string_view(stamp_, kStampSize));
      // Copied whole, the unused bytes left behind, as a copy of known size takes no call.
      std::memcpy(at, (*days)[event].text, DateLines::kMost);
      lines_.Lines(std::string_view(head, at + (*days)[event].size - head));
      // A summary is one line; the whole text goes in the description.
      if (Put_Occasion(lines_, "SUMMARY:", occasion, " ", true)) {
        Put_Occasion(lines_, "DESCRIPTION:", occasion, "\\n", false);
      }
      lines_.Lines(kEventEnd);
    }
    return true;
  }

  bool Ready() const { return names_.Ready(); }

 private:
  ContentLines lines_;
  char stamp_[kStampSize];
  RecordNames names_;
};

}  // namespace

Export Write_Calendar(platform::ByteSource& dates, std::int64_t stamp, shared::TextOutput& out,
                      platform::Diagnostics& diagnostics) {
  CalendarWriter writer(out, stamp);
  if (!writer.Ready()) return Export::kOutOfMemory;
  out.Write_Text(kBegin);
  reminder_file::FaultTeller faults(diagnostics);
  reminder_file::ReminderFile file(dates, faults);
  while (const std::optional<reminder_file::Entry> entry = file.Read_Entry()) {
    if (!writer.Record(*entry)) return Export::kOutOfMemory;
  }
  if (file.Out_Of_Memory()) return Export::kOutOfMemory;
  out.Write_Text(kEnd);
  return faults.Record_Left_Out() ? Export::kPartOnly : Export::kWhole;
}

}  // namespace ostrevan::ics
