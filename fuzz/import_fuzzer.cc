// Feeds arbitrary bytes as dates and as an address book through a whole import in memory, and
// checks what every run must give: where it adds records, a new dates that is the old one's bytes
// up to its Ctrl-Z, then the records, then the Ctrl-Z and all after it, which the page's reader
// reads as the old entries and the added ones, each of them whole; the same again where the book
// arrives a byte at a time; nothing added by a second run of the same book; and a line told for
// each run that adds nothing.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "import/import_run.h"
#include "reminder_file/reminder_file.h"
#include "test_streams.h"

namespace {

using namespace ostrevan;
using testing::DiagnosticsLog;
using testing::MemorySource;

[[noreturn]] void Fail(const char* what) {
  std::fprintf(stderr, "property broken: %s\n", what);
  std::abort();
}

void Check(bool holds, const char* what) {
  if (!holds) Fail(what);
}

class NewText final : public platform::NewFile {
 public:
  bool Write(const char* data, std::size_t size) override {
    bytes.append(data, size);
    return true;
  }
  bool Keep_First(std::uint64_t size) override {
    Check(size <= bytes.size(), "kept more than was written");
    bytes.resize(size);
    return true;
  }
  std::string bytes;
};

struct Outcome {
  bool whole;
  std::uint64_t added;
  std::string dates;
  std::vector<std::string> told;
};

import::ImportMemory* memory;

Outcome Import(const std::string& dates, const std::string& book, std::size_t piece) {
  MemorySource old_dates(dates);
  NewText new_dates;
  DiagnosticsLog log;
  Outcome outcome{};
  {
    import::ImportRun run(old_dates, new_dates, log, *memory, 256, 64);
    MemorySource source(book, piece);
    outcome.whole = run.Read_Dates() && run.Read_Book("book", source) &&
                    (run.tally().added == 0 || run.Finish());
    outcome.added = run.tally().added;
  }
  outcome.dates = new_dates.bytes;
  outcome.told = log.lines();
  return outcome;
}

class NoFaults final : public reminder_file::FaultSink {
 public:
  void Found(const reminder_file::Fault& fault) override {
    if (reminder_file::Ends_The_Entries(fault.kind)) ended = true;
  }
  bool ended = false;
};

std::vector<std::string> Entries(const std::string& dates, bool& ended) {
  MemorySource source(dates);
  NoFaults faults;
  reminder_file::ReminderFile file(source, faults);
  std::vector<std::string> entries;
  while (const std::optional<reminder_file::Entry> entry = file.Read_Entry()) {
    entries.push_back(std::string(entry->occasion.View()) + ";" + std::to_string(entry->month) +
                      ";" + std::to_string(entry->day));
  }
  ended = faults.ended || file.Failed();
  return entries;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  if (memory == nullptr) memory = new import::ImportMemory;
  // The first byte is how many of the rest are dates.
  const std::string rest(reinterpret_cast<const char*>(data) + 1, size - 1);
  const std::size_t split = std::min<std::size_t>(data[0], rest.size());
  const std::string dates = rest.substr(0, split), book = rest.substr(split);

  const Outcome outcome = Import(dates, book, testing::MemorySource::kNever);
  const Outcome in_bytes = Import(dates, book, 1);
  Check(outcome.whole == in_bytes.whole && outcome.dates == in_bytes.dates &&
            outcome.told == in_bytes.told,
        "a book read a byte at a time gives another run");
  for (const std::string& line : outcome.told) {
    for (const unsigned char c : line) {
      Check(c >= 0x20 && c != 0x7f, "a line told shows a control byte");
    }
  }
  if (!outcome.whole) {
    Check(!outcome.told.empty(), "a run that adds nothing says why");
    return 0;
  }
  Check(outcome.told.empty(), "a whole run tells nothing");
  if (outcome.added == 0) return 0;

  // The old bytes up to the Ctrl-Z, the new records, then the Ctrl-Z and the rest.
  const std::size_t end_of_text = std::min(dates.find('\x1a'), dates.size());
  const std::string tail = dates.substr(end_of_text);
  Check(outcome.dates.ends_with(tail), "the new dates ends as the old one did after its Ctrl-Z");
  bool old_ended = false, new_ended = false;
  const std::vector<std::string> old_entries = Entries(dates, old_ended);
  const std::vector<std::string> new_entries = Entries(outcome.dates, new_ended);
  Check(!new_ended, "the page reads the new dates to its end");
  Check(new_entries.size() == old_entries.size() + outcome.added,
        "the page reads each record added");
  for (std::size_t i = 0; i < old_entries.size(); ++i) {
    Check(new_entries[i] == old_entries[i], "the old entries stay as they were");
  }
  const std::string head = dates.substr(0, end_of_text);
  const bool white_space_only =
      head.find_first_not_of(std::string(" \t\n\v\f\r", 6),
                             head.starts_with("\xef\xbb\xbf") ? 3 : 0) == std::string::npos;
  if (!white_space_only) Check(outcome.dates.starts_with(head), "the old bytes stay as they were");

  const Outcome again = Import(outcome.dates, book, 7);
  Check(again.whole && again.added == 0, "the same book again adds nothing");
  return 0;
}
