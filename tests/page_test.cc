// Whole pages: each NAME.dates in pages/, read on the day the table gives, must make NAME.page
// byte for byte, and tell the lines of NAME.told, or nothing where there is none. A case without
// NAME.dates runs as if the file could not be opened.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <optional>
#include <string>

#include "report/report.h"
#include "shared/text_output.h"
#include "test_streams.h"

namespace ostrevan {
namespace {

struct PageCase {
  const char* name;
  platform::date today;
};

void PrintTo(const PageCase& c, std::ostream* os) {
  *os << c.name;
}

std::optional<std::string> Read_File(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  if (!file) return std::nullopt;
  return std::string(std::istreambuf_iterator<char>(file), {});
}

std::string With_Platform_Line_Ends(const std::string& page) {
  if (shared::kPlatformLineEnd == shared::LineEnd::kLineFeed) return page;
  std::string converted;
  for (char c : page) converted += c == '\n' ? std::string("\r\n") : std::string(1, c);
  return converted;
}

class Page : public ::testing::TestWithParam<PageCase> {};

TEST_P(Page, Of) {
  const PageCase& c = GetParam();
  const std::optional<std::string> expected = Read_File(std::string(c.name) + ".page");
  ASSERT_TRUE(expected.has_value()) << "no fixture " << c.name << ".page in the working directory";
  std::optional<testing::MemorySource> dates;
  if (const std::optional<std::string> bytes = Read_File(std::string(c.name) + ".dates")) {
    dates.emplace(*bytes);
  }
  testing::StringSink sink;
  testing::DiagnosticsLog log;
  testing::BufferedOutput page(sink, shared::kPlatformLineEnd);
  ASSERT_TRUE(report::Write_Reminder_Page(c.today, dates ? &*dates : nullptr, *page, log));
  ASSERT_TRUE(page->Flush());
  EXPECT_EQ(sink.bytes(), With_Platform_Line_Ends(*expected));
  std::string told;
  for (const std::string& line : log.lines()) told += line + "\n";
  EXPECT_EQ(told, Read_File(std::string(c.name) + ".told").value_or(""));
}

// year, day, month: the order of the date record's fields.
INSTANTIATE_TEST_SUITE_P(
    , Page,
    ::testing::Values(
        PageCase{"leap_year_december", {2028, 28, 12}}, PageCase{"no_dates_file", {2027, 1, 6}},
        PageCase{"empty_dates", {2027, 1, 6}}, PageCase{"nothing_in_window", {2027, 1, 6}},
        PageCase{"window_bounds", {2027, 1, 6}}, PageCase{"february_29_common_year", {2027, 20, 2}},
        PageCase{"february_29_leap_year", {2028, 28, 2}},
        PageCase{"century_not_leap", {2100, 28, 2}},
        PageCase{"year_end_common_year", {2027, 31, 12}},
        PageCase{"occasion_across_lines", {2027, 1, 5}},
        PageCase{"stops_at_incomplete_record", {2027, 1, 3}},
        PageCase{"unlisted_numbers", {2027, 27, 2}}, PageCase{"odd_days_listed", {2027, 27, 2}},
        PageCase{"past_32_bit_time", {2038, 20, 1}}, PageCase{"byte_order_mark", {2027, 1, 1}}),
    [](const ::testing::TestParamInfo<PageCase>& info) { return info.param.name; });

}  // namespace
}  // namespace ostrevan
