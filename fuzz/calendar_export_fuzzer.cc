// Feeds arbitrary bytes as the reminder file, with an arbitrary stamp, through the calendar export,
// and checks what every calendar must be: lines of at most 75 octets, each ended by carriage
// return and line feed and whole UTF-8 with no control character but tab, folded only into lines
// that begin with a space; one calendar, its events within it and never within each other, each
// with one name of its own and the stamp's time in UTC; the page's lines on standard error, and a
// reason among them wherever the calendar is less than the file. Reading a byte at a time, or
// anything after a Ctrl-Z, changes nothing; a read error part way leaves the calendar of the
// records before it, ended, as part only.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "ics/calendar_export.h"
#include "test_streams.h"

namespace {

using ostrevan::ics::Export;
using ostrevan::testing::MemorySource;

constexpr std::size_t kMostOctets = 75;
constexpr std::int64_t kLatestStamp = 253402300799;  // 9999-12-31 23:59:59
constexpr std::string_view kLineEnd = "\r\n";
constexpr std::string_view kEnd = "END:VCALENDAR\r\n";

[[noreturn]] void Fail(const char* what) {
  std::fprintf(stderr, "property broken: %s\n", what);
  std::abort();
}

void Check(bool holds, const char* what) {
  if (!holds) Fail(what);
}

struct Written {
  std::string calendar;
  std::vector<std::string> told;
  Export end;
};

Written Export_Of(const std::string& dates, std::int64_t stamp,
                  std::size_t piece_size = MemorySource::kNever,
                  std::size_t fail_at = MemorySource::kNever) {
  MemorySource source(dates, piece_size, fail_at);
  ostrevan::testing::StringSink sink;
  ostrevan::testing::DiagnosticsLog log;
  ostrevan::testing::BufferedOutput out(sink);
  const Export end = ostrevan::ics::Write_Calendar(source, stamp, *out, log);
  Check(out->Flush(), "the calendar is written out");
  return {sink.bytes(), log.lines(), end};
}

// Whether `text` is whole characters of UTF-8, none past U+10FFFF, a surrogate or an overlong
// form, and none of them a control character but tab.
bool Is_Shown_Utf8(std::string_view text) {
  for (std::size_t i = 0; i < text.size();) {
    const unsigned char lead = static_cast<unsigned char>(text[i]);
    std::size_t length;
    char32_t code;
    if (lead < 0x80) {
      length = 1, code = lead;
    } else if (lead >= 0xC2 && lead <= 0xDF) {
      length = 2, code = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
      length = 3, code = lead & 0x0F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
      length = 4, code = lead & 0x07;
    } else {
      return false;
    }
    if (text.size() - i < length) return false;
    for (std::size_t k = 1; k < length; ++k) {
      const unsigned char next = static_cast<unsigned char>(text[i + k]);
      if ((next & 0xC0) != 0x80) return false;
      code = code << 6 | (next & 0x3F);
    }
    const char32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
    if (code < least[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
      return false;
    }
    if ((code < 0x20 && code != '\t') || (code >= 0x7F && code < 0xA0)) return false;
    i += length;
  }
  return true;
}

// The calendar's content lines, unfolded, once each line is found to be of the right form.
std::vector<std::string> Checked_Lines(const std::string& calendar) {
  std::vector<std::string> lines;
  std::size_t at = 0;
  while (at < calendar.size()) {
    const std::size_t end = calendar.find(kLineEnd, at);
    Check(end != std::string::npos, "every line ends in carriage return and line feed");
    const std::string_view line = std::string_view(calendar).substr(at, end - at);
    Check(line.size() <= kMostOctets, "no line is longer than 75 octets");
    Check(!line.empty(), "no line is empty");
    Check(Is_Shown_Utf8(line), "each line is whole UTF-8 characters, and no control but tab");
    if (line[0] == ' ') {
      Check(!lines.empty(), "the first line is no continuation");
      lines.back() += line.substr(1);
    } else {
      lines.emplace_back(line);
    }
    at = end + kLineEnd.size();
  }
  return lines;
}

std::string Stamp_Text(std::int64_t stamp) {
  const std::time_t seconds = static_cast<std::time_t>(stamp < 0              ? 0
                                                       : stamp > kLatestStamp ? kLatestStamp
                                                                              : stamp);
  std::tm utc{};
  Check(gmtime_r(&seconds, &utc) != nullptr, "the C library gives the stamp's date");
  char text[64];
  std::snprintf(text, sizeof text, "DTSTAMP:%04d%02d%02dT%02d%02d%02dZ", utc.tm_year + 1900,
                utc.tm_mon + 1, utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec);
  return text;
}

// One calendar of events, each with its one name, start and summary and the stamp.
void Check_Calendar(const std::string& calendar, std::int64_t stamp) {
  const std::vector<std::string> lines = Checked_Lines(calendar);
  Check(lines.size() >= 2 && lines.front() == "BEGIN:VCALENDAR" && lines.back() == "END:VCALENDAR",
        "one calendar, from its first line to its last");
  const std::string stamp_line = Stamp_Text(stamp);
  std::set<std::string> uids;
  bool in_event = false;
  int names = 0, stamps = 0, starts = 0, summaries = 0;
  for (std::size_t i = 1; i + 1 < lines.size(); ++i) {
    const std::string& line = lines[i];
    const std::size_t name_end = line.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZ-");
    Check(name_end != 0 && name_end != std::string::npos &&
              (line[name_end] == ':' || line[name_end] == ';'),
          "each line is a name, then its parameters or value");
    Check(line != "BEGIN:VCALENDAR" && line != "END:VCALENDAR", "no calendar within the calendar");
    if (line == "BEGIN:VEVENT") {
      Check(!in_event, "no event within an event");
      in_event = true;
      names = stamps = starts = summaries = 0;
    } else if (line == "END:VEVENT") {
      Check(in_event, "an event ends only where one began");
      Check(names == 1 && stamps == 1 && starts == 1 && summaries == 1,
            "each event has one name, stamp, start and summary");
      in_event = false;
    } else if (in_event) {
      if (line.starts_with("UID:")) {
        ++names;
        Check(uids.insert(line).second, "no two events have one name");
      }
      if (line.starts_with("DTSTAMP:")) {
        ++stamps;
        Check(line == stamp_line, "the stamp is its time in UTC, from 1970 to 9999");
      }
      starts += line.starts_with("DTSTART;VALUE=DATE:");
      summaries += line.starts_with("SUMMARY:");
    }
  }
  Check(!in_event, "every event ends before the calendar does");
}

// The bytes before the calendar's last line.
std::string_view Unended(const std::string& calendar) {
  Check(calendar.ends_with(kEnd), "the calendar is ended");
  return std::string_view(calendar).substr(0, calendar.size() - kEnd.size());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // Five bytes, as the page's target takes for its day, for a stamp of some 17,000 years either
  // side of 1970, so that both ends of the stamps written are reached.
  constexpr std::size_t kStampBytes = 5;
  if (size < kStampBytes) return 0;
  std::uint64_t raw = 0;
  for (std::size_t i = 0; i < kStampBytes; ++i) raw |= std::uint64_t{data[i]} << (8 * i);
  const std::int64_t stamp = static_cast<std::int64_t>(raw) - (std::int64_t{1} << 39);
  const std::string bytes(reinterpret_cast<const char*>(data) + kStampBytes, size - kStampBytes);

  const Written written = Export_Of(bytes, stamp);
  Check(written.end != Export::kOutOfMemory, "memory does not run out");
  Check_Calendar(written.calendar, stamp);
  Check(written.end == Export::kWhole || !written.told.empty(),
        "a calendar that is less than the file comes with the reason told");
  Check(written.told == ostrevan::testing::Run_Page(bytes, 2027, 1, 1).told,
        "what is told is what the page tells");

  const auto same = [&](const Written& other) {
    return other.calendar == written.calendar && other.told == written.told &&
           other.end == written.end;
  };
  Check(same(Export_Of(bytes, stamp, 1)), "one-byte reads change nothing");
  Check(same(Export_Of(bytes + '\x1a' + bytes, stamp)), "nothing after a Ctrl-Z is read");

  // A read error at a place the bytes choose: past a Ctrl-Z, which ends the text, it is never
  // met.
  const std::size_t fail_at = bytes.empty() ? 0 : data[kStampBytes] * bytes.size() / 256;
  const Written cut = Export_Of(bytes, stamp, MemorySource::kNever, fail_at);
  if (fail_at > bytes.find('\x1a')) {
    Check(same(cut), "a read error past a Ctrl-Z changes nothing");
  } else {
    Check(cut.end == Export::kPartOnly, "a read error makes the calendar part only");
    Check_Calendar(cut.calendar, stamp);
    Check(Unended(written.calendar).starts_with(Unended(cut.calendar)),
          "a read error leaves the events of the records before it");
  }
  return 0;
}
