// The calendar's lines: its header, an event for each rule of each record's days, its end.
#include "ics/calendar_export.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstring>
#include <iterator>
#include <limits>
#include <optional>
#include <span>
#include <string_view>

#include "ics/content_lines.h"
#include "ics/event_days.h"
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
constexpr std::string_view kEventBegin = "BEGIN:VEVENT\r\n";
constexpr std::string_view kEventEnd = "TRANSP:TRANSPARENT\r\nEND:VEVENT\r\n";
constexpr std::string_view kUidStart = "UID:";
constexpr std::string_view kUidDomain = "@ostrevan";
// The summary of an occasion that shows nothing, which a calendar would drop as empty.
constexpr std::string_view kUntitled = "Noted date";
// What a summary leaves out at its ends, the line break among it: libical and KCalendarCore drop
// it, calcurse only before the text.
bool Is_White_Space(char c) {
  return c == ' ' || c == '\t' || c == '\n';
}

// Seconds since 1970 that a calendar can write, whose years have four digits.
constexpr std::int64_t kLatestStamp = 253402300799;  // 9999-12-31 23:59:59

constexpr std::size_t kStampSize = 26;
// The UID line: the record's hash in 16 digits, its number, the event's, and the line's end.
constexpr std::size_t kMostUid = kUidStart.size() + 16 + 1 +
                                 std::numeric_limits<std::uint64_t>::digits10 + 1 + 1 + 2 +
                                 kUidDomain.size() + ContentLines::kLineEnd.size();
static_assert(kMostUid <= ContentLines::kMostOctets + ContentLines::kLineEnd.size() &&
              kMostRules <= 100);
char* Put_Stamp_Line(char* at, std::int64_t stamp) {
  using namespace std::chrono;
  const std::int64_t seconds = std::clamp<std::int64_t>(stamp, 0, kLatestStamp);
  const sys_days day = floor<days>(sys_seconds(std::chrono::seconds(seconds)));
  const year_month_day date(day);
  const std::int64_t of_day = seconds - std::int64_t(day.time_since_epoch().count()) * 86400;
  at = Put_Digits(Put_Text(at, "DTSTAMP:"), int(date.year()), 4);
  at = Put_Digits(Put_Digits(at, unsigned(date.month()), 2), unsigned(date.day()), 2);
  at = Put_Digits(Put_Text(at, "T"), of_day / 3600 * 10000 + of_day / 60 % 60 * 100 + of_day % 60, 6);
  return Put_Text(Put_Text(at, "Z"), ContentLines::kLineEnd);
}

// A piece of an occasion's text, each line break as `line_break`.
void Put_Piece(ContentLines& lines, Piece piece, std::string_view text,
               std::string_view line_break) {
  if (piece == Piece::kEscape) {
    lines.Put_Whole(text);
  } else if (piece == Piece::kLineBreak) {
    lines.Put_Whole(line_break);
  } else {
    lines.Put(text);
  }
}

// The occasion on one line, without white space at either end; whether it is of several lines.
bool Put_Summary(ContentLines& lines, std::string_view occasion) {
  const auto put = [&](Piece piece, std::string_view text) { Put_Piece(lines, piece, text, " "); };
  lines.Put("SUMMARY:");
  bool shown = false, of_lines = false;
  // White space that shows only if more text follows it: its bytes of the occasion, with what
  // shows nothing among them.
  std::string_view held;
  For_Each_Piece(occasion, [&](Piece piece, std::string_view text) {
    of_lines |= piece == Piece::kLineBreak;
    std::size_t first = 0, end = text.size();
    if (piece == Piece::kRun || piece == Piece::kLineBreak) {
      while (first < end && Is_White_Space(text[first])) ++first;
      if (first == end) {
        if (shown) held = {held.empty() ? text.data() : held.data(), text.data() + text.size()};
        return;
      }
      while (Is_White_Space(text[end - 1])) --end;
    }
    if (shown) {
      For_Each_Piece(held, put);
      first = 0;
    }
    shown = true;
    put(piece, std::string_view(text.data() + first, end - first));
    held = std::string_view(text.data() + end, text.size() - end);
  });
  if (!shown) lines.Put(kUntitled);
  lines.End();
  return of_lines;
}

void Put_Description(ContentLines& lines, std::string_view occasion) {
  lines.Put("DESCRIPTION:");
  For_Each_Piece(occasion,
                 [&](Piece piece, std::string_view text) { Put_Piece(lines, piece, text, "\\n"); });
  lines.End();
}

class CalendarWriter {
 public:
  CalendarWriter(shared::TextOutput& out, std::int64_t stamp) : lines_(out) {
    Put_Stamp_Line(stamp_, stamp);
  }

  void Begin() {
    lines_.Line(kBegin);
    lines_.Line(kVersion);
    lines_.Line(kProductId);
    lines_.Line(kScale);
  }

  // False when memory ran out.
  bool Record(const reminder_file::Entry& entry) {
    const std::optional<std::span<const DateLines>> days = days_.Of(entry.month, entry.day);
    if (!days) return false;
    if (days->empty()) return true;
    const std::string_view occasion = entry.occasion.View();
    const RecordName name = names_.Name(Record_Hash(occasion, entry.month, entry.day));
    // Each event's lines before its summary, the record's part of the UID made once.
    char head[kEventBegin.size() + kMostUid + kStampSize + DateLines::kMost];
    char* const record_uid_end =
        Put_Text(std::to_chars(Put_Text(Put_Digits(Put_Text(Put_Text(head, kEventBegin), kUidStart),
                                                   name.hash, 16, 16),
                                        "-"),
                               std::end(head), name.number)
                     .ptr,
                 "-");
    for (std::size_t event = 0; event < days->size(); ++event) {
      char* at = std::to_chars(record_uid_end, std::end(head), event).ptr;
      at = Put_Text(Put_Text(Put_Text(at, kUidDomain), ContentLines::kLineEnd),
                    std::string_view(stamp_, kStampSize));
      // Copied whole, the unused bytes left behind, as a copy of known size takes no call.
      std::memcpy(at, (*days)[event].text, DateLines::kMost);
      lines_.Lines(std::string_view(head, at + (*days)[event].size - head));
      // A summary is one line; the whole text goes in the description.
      if (Put_Summary(lines_, occasion)) Put_Description(lines_, occasion);
      lines_.Lines(kEventEnd);
    }
    return true;
  }

  void End() { lines_.Line(kEnd); }
  bool Ready() const { return names_.Ready() && days_.Ready(); }

 private:
  ContentLines lines_;
  char stamp_[kStampSize];
  EventDays days_;
  RecordNames names_;
};

}  // namespace

Export Write_Calendar(platform::ByteSource& dates, std::int64_t stamp, shared::TextOutput& out,
                      platform::Diagnostics& diagnostics) {
  CalendarWriter writer(out, stamp);
  if (!writer.Ready()) return Export::kOutOfMemory;
  writer.Begin();
  reminder_file::FaultTeller faults(diagnostics);
  reminder_file::ReminderFile file(dates, faults);
  while (const std::optional<reminder_file::Entry> entry = file.Read_Entry()) {
    if (!writer.Record(*entry)) return Export::kOutOfMemory;
  }
  if (file.Out_Of_Memory()) return Export::kOutOfMemory;
  writer.End();
  return file.Failed() ? Export::kPartOnly : Export::kWhole;
}

}  // namespace ostrevan::ics
