// The days the page lists each record of a reminder file on: the page itself is written for
// every day from mid-December before FIRST_YEAR to the end of LAST_YEAR, and each entry line's
// gap gives a day. Prints "YYYY-MM-DD<TAB>NAME" for each day within FIRST_YEAR to LAST_YEAR and
// each record, NAME being the start of its events' UIDs, once each, in no particular order.
// Usage: page_listing DATES FIRST_YEAR LAST_YEAR
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "ics/record_uids.h"
#include "platform/files.h"
#include "reminder_file/reminder_file.h"
#include "report/report.h"
#include "test_streams.h"

namespace {

using namespace ostrevan;
using namespace std::chrono;

class Ignored final : public reminder_file::FaultSink, public platform::Diagnostics {
 public:
  void Found(const reminder_file::Fault&) override {}
  void Tell(std::string_view) override {}
};

std::string Text_Of(sys_days day) {
  const year_month_day date(day);
  char text[16];
  std::snprintf(text, sizeof text, "%04d-%02u-%02u", int(date.year()), unsigned(date.month()),
                unsigned(date.day()));
  return text;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: page_listing DATES FIRST_YEAR LAST_YEAR\n");
    return 2;
  }
  const int first_year = std::atoi(argv[2]), last_year = std::atoi(argv[3]);
  platform::FileSource file(argv[1]);
  if (!file.Is_Open()) {
    std::perror(argv[1]);
    return 1;
  }
  // The records as the page reads them, and the months and days among them, each once.
  Ignored ignored;
  reminder_file::ReminderFile reader(file, ignored);
  ics::RecordNames names;
  std::map<std::pair<int, int>, std::vector<std::string>> names_of_date;
  testing::Read_Every_Entry(reader, [&](const reminder_file::Entry& entry) {
    const ics::RecordName name =
        names.Name(ics::Record_Hash(entry.occasion.View(), entry.month, entry.day));
    char text[40];
    std::snprintf(text, sizeof text, "%016llx-%llu", static_cast<unsigned long long>(name.hash),
                  static_cast<unsigned long long>(name.number));
    names_of_date[{entry.month, entry.day}].push_back(text);
  });
  // A file of one record for each month and day, the page's entry lines then naming them.
  std::string dates;
  std::vector<std::pair<int, int>> dates_in_order;
  for (const auto& [date, _] : names_of_date) {
    dates += std::to_string(dates_in_order.size()) + ";" + std::to_string(date.first) + ";" +
             std::to_string(date.second) + "\n";
    dates_in_order.push_back(date);
  }
  const sys_days first_page = sys_days(year(first_year - 1) / December / 15);
  const sys_days first_day = sys_days(year(first_year) / January / 1);
  const sys_days last_day = sys_days(year(last_year) / December / 31);
  std::set<std::pair<sys_days, std::size_t>> listed;
  for (sys_days today = first_page; today <= last_day; today += days(1)) {
    const year_month_day date(today);
    const platform::date page_date{static_cast<std::int16_t>(int(date.year())),
                                   static_cast<std::int8_t>(unsigned(date.day())),
                                   static_cast<std::int8_t>(unsigned(date.month()))};
    testing::MemorySource source(dates);
    testing::StringSink sink;
    testing::BufferedOutput page(sink);
    if (!report::Write_Reminder_Page(page_date, &source, *page, ignored) || !page->Flush()) {
      return 1;
    }
    const std::string& text = sink.bytes();
    for (std::size_t at = 0; at < text.size();) {
      std::size_t end = text.find('\n', at);
      if (end == std::string::npos) end = text.size();
      int month, day, gap;
      std::size_t index;
      if (std::sscanf(text.c_str() + at, "%d %d ---> %d days before %zu", &month, &day, &gap,
                      &index) == 4) {
        const sys_days listed_day = today + days(gap);
        if (listed_day >= first_day && listed_day <= last_day) listed.insert({listed_day, index});
      }
      at = end + 1;
    }
  }
  for (const auto& [day, index] : listed) {
    for (const std::string& name : names_of_date[dates_in_order[index]]) {
      std::printf("%s\t%s\n", Text_Of(day).c_str(), name.c_str());
    }
  }
  return 0;
}
