// The run's failure paths: an unreadable reminder file and a failing standard output.
#include "report/report.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "test_streams.h"

namespace ostrevan::report {
namespace {

using ostrevan::testing::MemorySource;
using ostrevan::testing::StringSink;

constexpr char kBanner[] =
    "Ostrevan - Ver 1.0\n"
    "Copyright (c) 2026 The Ostrevan developers\n"
    "*****************************************************\n"
    "REMINDER OF DATES UPCOMING WITHIN 2 WEEKS FROM NOW...\n"
    "---------------- Today is 12 28 ---------------------\n";
constexpr platform::date kDecember28{2028, 28, 12};

std::string Page_From(std::unique_ptr<platform::ByteSource> dates) {
  StringSink sink;
  platform::TextOutput page(sink, platform::LineEnd::kLineFeed);
  Write_Reminder_Page(kDecember28, std::move(dates), page);
  EXPECT_TRUE(page.Flush());
  return sink.bytes();
}

TEST(ReminderPage, ReportsAReminderFileThatFailsAtOnce) {
  EXPECT_EQ(Page_From(std::make_unique<MemorySource>("A;12;30\n", MemorySource::kNever, 0)),
            std::string(kBanner) +
                "Sorry, I can't read dates\n"
                "No noted dates to report...\n"
                "*****************************************************\n\f\f");
}

TEST(ReminderPage, KeepsTheLinesBeforeAReadErrorAndReportsIt) {
  EXPECT_EQ(Page_From(std::make_unique<MemorySource>("A;12;30\nB;12;31\n", 1, 10)),
            std::string(kBanner) +
                "12 30 ---> 2 days before A\n"
                "Sorry, I can't read dates\n"
                "*****************************************************\n\f");
}

TEST(ReminderPage, StopsWritingAtAFullOutputAndSaysWhy) {
  StringSink sink(100);
  platform::TextOutput page(sink, platform::LineEnd::kLineFeed);
  Write_Reminder_Page(kDecember28, std::make_unique<MemorySource>("A;12;30\n"), page);
  EXPECT_FALSE(page.Flush());
  EXPECT_NE(page.Error_Number(), 0);
  EXPECT_EQ(sink.bytes(), "");
}

TEST(ReminderPage, ListsSomethingFromTheExampleFileOnEveryDayOfTheYear) {
  std::ifstream file("../../examples/dates", std::ios::binary);
  ASSERT_TRUE(file) << "run from tests/pages";
  const std::string dates(std::istreambuf_iterator<char>(file), {});
  constexpr int kDaysInMonth[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  for (int month = 1; month <= 12; ++month) {
    for (int day = 1; day <= kDaysInMonth[month - 1]; ++day) {
      EXPECT_EQ(testing::Page_For(dates, 2028, month, day).find("No noted dates"),
                std::string::npos)
          << "nothing listed on " << month << "/" << day;
    }
  }
}

}  // namespace
}  // namespace ostrevan::report
