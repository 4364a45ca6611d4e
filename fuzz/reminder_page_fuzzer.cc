// Feeds arbitrary bytes as the reminder file, on an arbitrary day, through the reader and the whole
// page, and checks what every page must be: the banner and header, then entry lines of the file's
// records in file order, each with a gap of 0 to 14 (the right one, where the record is a real
// date), then the closing for a page with or without entries. The page must not change when the
// file arrives one byte at a time, with carriage returns strewn in, or with anything after a
// Ctrl-Z, and the entries not with the size of the reader's buffer. With a small bound on a
// record's size, the entries are those read without it up to the first record past the bound,
// which ends them as a read error does.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "day_count.h"
#include "reminder_file/fault_wording.h"
#include "reminder_file/reminder_file.h"
#include "test_streams.h"

namespace {

using ostrevan::reminder_file::Entry;
using ostrevan::reminder_file::FaultTeller;
using ostrevan::reminder_file::ReminderFile;
using ostrevan::testing::Days_In_Month;
using ostrevan::testing::DiagnosticsLog;
using ostrevan::testing::MemorySource;
using ostrevan::testing::PageRun;
using ostrevan::testing::Run_Page;
using ostrevan::testing::Serial_Day;

constexpr int kWindowDays = 14;

[[noreturn]] void Fail(const char* what) {
  std::fprintf(stderr, "property broken: %s\n", what);
  std::abort();
}

void Check(bool holds, const char* what) {
  if (!holds) Fail(what);
}

// How many days ahead the next 1 to 14 January, or this year's other date, lies; none for dates
// the calendar does not have, and for 29 February, which common years count on 1 March.
std::optional<long> Real_Gap(int year, int month, int day, int entry_month, int entry_day) {
  if (day > Days_In_Month(year, month)) return std::nullopt;
  if (entry_month < 1 || entry_month > 12 || entry_day < 1) return std::nullopt;
  if (entry_month == 2 && entry_day == 29) return std::nullopt;
  if (entry_day > Days_In_Month(year, entry_month)) return std::nullopt;
  const long today = Serial_Day(year, month, day);
  long gap = Serial_Day(year, entry_month, entry_day) - today;
  if (gap < 0 && entry_month == 1 && entry_day <= 14) {
    gap = Serial_Day(year + 1, entry_month, entry_day) - today;
  }
  return gap;
}

std::string Header(int month, int day) {
  return "Ostrevan - Ver 1.0\n"
         "Copyright (c) 2026 The Ostrevan developers\n"
         "*****************************************************\n"
         "REMINDER OF DATES UPCOMING WITHIN 2 WEEKS FROM NOW...\n"
         "---------------- Today is " +
         std::to_string(month) + " " + std::to_string(day) + " ---------------------\n";
}

struct Record {
  std::string occasion;
  int month, day;
  bool operator==(const Record&) const = default;
};

struct Records {
  std::vector<Record> entries;
  bool failed;
  std::vector<std::string> told;
};

Records Read_Records(const std::string& bytes,
                     std::size_t buffer_size = ReminderFile::kDefaultBufferSize,
                     std::size_t max_record_size = ReminderFile::kMaxRecordSize) {
  MemorySource source(bytes);
  DiagnosticsLog log;
  FaultTeller faults(log);
  ReminderFile file(source, faults, buffer_size, max_record_size);
  Records records{{}, false, {}};
  ostrevan::testing::Read_Every_Entry(
      file,
      [&](const Entry& entry) {
        records.entries.push_back({std::string(entry.occasion.View()), entry.month, entry.day});
      },
      5);
  records.failed = file.Failed();
  records.told = log.lines();
  return records;
}

// The records read with a bound of `max_record_size` must be those read without it, up to where
// a record goes past the bound, and the reading must then have failed.
void Check_Record_Bound(const std::string& bytes, std::size_t max_record_size) {
  const Records all = Read_Records(bytes);
  const Records bounded = Read_Records(bytes, 1 + max_record_size % 7, max_record_size);
  Check(bounded.entries.size() <= all.entries.size(), "a bound adds no entry");
  for (std::size_t i = 0; i < bounded.entries.size(); ++i) {
    Check(bounded.entries[i] == all.entries[i], "a bound changes no entry before it is reached");
  }
  if (bounded.entries.size() < all.entries.size() || bounded.failed != all.failed) {
    Check(bounded.failed, "a record past the bound ends the entries as a failure");
  }
  if (bytes.size() <= max_record_size) {
    Check(bounded.entries == all.entries && bounded.failed == all.failed,
          "a bound larger than the file changes nothing");
  }
}

// If `page` holds the entry line of `record` at `position`, moves past it and returns its gap.
std::optional<long> Take_Entry_Line(const std::string& page, std::size_t& position,
                                    const Record& record) {
  const std::string lead =
      std::to_string(record.month) + " " + std::to_string(record.day) + " ---> ";
  if (page.compare(position, lead.size(), lead) != 0) return std::nullopt;
  std::size_t cursor = position + lead.size();
  const std::size_t digits_end = page.find_first_not_of("-0123456789", cursor);
  if (digits_end == std::string::npos || digits_end == cursor || digits_end - cursor > 6) {
    return std::nullopt;
  }
  const long gap = std::stol(page.substr(cursor, digits_end - cursor));
  const std::string tail = " days before " + record.occasion + "\n";
  if (page.compare(digits_end, tail.size(), tail) != 0) return std::nullopt;
  position = digits_end + tail.size();
  return gap;
}

void Check_Page(const std::string& page, const std::string& bytes, int year, int month, int day) {
  const std::string header = Header(month, day);
  Check(page.compare(0, header.size(), header) == 0, "the page begins with the banner and header");
  std::size_t position = header.size();
  bool listed_any = false;
  for (const Record& record : Read_Records(bytes).entries) {
    const std::optional<long> gap = Take_Entry_Line(page, position, record);
    if (gap) {
      Check(*gap >= 0 && *gap <= kWindowDays, "every listed gap lies in 0 to 14");
      listed_any = true;
    }
    if (const auto real = Real_Gap(year, month, day, record.month, record.day)) {
      const bool in_window = *real >= 0 && *real <= kWindowDays;
      Check(gap.has_value() == in_window, "a real date is listed exactly when it is due");
      Check(!gap || *gap == *real, "a listed real date has its true gap");
    }
  }
  const std::string stars = "*****************************************************\n";
  const std::string closing =
      listed_any ? stars + "\f" : "No noted dates to report...\n" + stars + "\f\f";
  Check(page.compare(position, std::string::npos, closing) == 0,
        "the entry lines are followed by the closing and nothing else");
}

// What is told must be a few lines about the file, each showing no byte that could drive a
// terminal: a few of the records passed over and of the occasions over several lines, with how
// many more, and the fault that ended the entries.
void Check_Told(const std::vector<std::string>& told) {
  Check(told.size() <= 2 * (FaultTeller::kEachTold + 1) + 1, "only a few lines are told");
  for (const std::string& line : told) {
    Check(line.rfind("ostrevan: dates", 0) == 0, "each line names the file");
    for (const char c : line) {
      Check(static_cast<unsigned char>(c) >= ' ' && c != '\x7f', "no control byte is shown raw");
    }
    // Nor a character that reorders or hides text: the bidirectional overrides and isolates,
    // zero-width characters and the byte order mark.
    for (const char* unseen : {"\xe2\x80\x8b", "\xe2\x80\x8f", "\xe2\x80\xae", "\xe2\x81\xa6",
                               "\xe2\x81\xa9", "\xef\xbb\xbf"}) {
      Check(line.find(unseen) == std::string::npos, "no format character is shown raw");
    }
  }
}

std::string With_Carriage_Returns(const std::string& bytes, std::uint8_t pattern) {
  std::string strewn;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if ((pattern >> (i % 8)) & 1) strewn += '\r';
    strewn += bytes[i];
  }
  if (pattern & 1) strewn += '\r';
  return strewn;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  constexpr std::size_t kDateBytes = 5;
  if (size < kDateBytes) return 0;
  const int year = 1 + (data[0] | data[1] << 8) % 9999;
  const int month = 1 + data[2] % 12;
  const int day = 1 + data[3] % 31;
  const std::uint8_t carriage_return_pattern = data[4];
  const std::string bytes(reinterpret_cast<const char*>(data) + kDateBytes, size - kDateBytes);

  const PageRun run = Run_Page(bytes, year, month, day);
  Check(run.whole, "the page is written whole");
  Check_Page(run.page, bytes, year, month, day);
  Check_Told(run.told);

  const auto same_run = [&](const PageRun& other) {
    return other.page == run.page && other.told == run.told;
  };
  const auto lf = ostrevan::shared::LineEnd::kLineFeed;
  Check(same_run(Run_Page(bytes, year, month, day, lf, 1)), "one-byte reads change nothing");
  // A small buffer puts its edge at every place in the records.
  const Records records = Read_Records(bytes);
  const Records small_buffer = Read_Records(bytes, 1 + data[3] % 16);
  Check(small_buffer.entries == records.entries && small_buffer.told == records.told,
        "the buffer's size changes nothing");
  Check(same_run(Run_Page(With_Carriage_Returns(bytes, carriage_return_pattern), year, month, day)),
        "carriage returns change nothing");
  Check(same_run(Run_Page(bytes + '\x1a' + bytes, year, month, day)),
        "nothing after a Ctrl-Z is read");
  Check_Record_Bound(bytes, 8 + data[1] % 64);
  return 0;
}
