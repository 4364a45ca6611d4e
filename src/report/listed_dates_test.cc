// Which dates are listed, and with what gap, held against a count of days of its own: every day
// of whole years as today, against every month's days and the days just outside them; and entry
// lines written plainly, across the page's buffer, with either line end, each kept together.
#include "report/listed_dates.h"

#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "calendar/calendar.h"
#include "day_count.h"
#include "test_streams.h"

namespace ostrevan::report {
namespace {

using testing::Days_In_Month;
using testing::Is_Gregorian_Leap_Year;
using testing::Serial_Day;

constexpr int kStartWarn = 14;

// Days from 1 January of `year` to the first of `month`, by adding up the months' lengths.
int Days_Before_Month(int year, int month) {
  int days = 0;
  for (int earlier = 1; earlier < month; ++earlier) days += Days_In_Month(year, earlier);
  return days;
}

// How many days ahead of today (`today_month`, `today_day`) the noted date lies.
long Expected_Gap(int year, int today_month, int today_day, int month, int day) {
  const long today = Serial_Day(year, today_month, today_day);
  if (day >= 1 && day <= Days_In_Month(year, month)) {
    long gap = Serial_Day(year, month, day) - today;
    // Early January counts as next year's once it has passed.
    if (gap < 0 && month == 1 && day <= 14) gap = Serial_Day(year + 1, month, day) - today;
    return gap;
  }
  if (month == 2 && day == 29) return Serial_Day(year, 3, 1) - today;  // a common year's leap day
  // Days outside the month count on from the days before it as they are in a common year; the
  // leap day is added from day 60 on, except to February's own days. A day of 0 or less in
  // January never counts as next year's.
  const int common_year_number = Days_Before_Month(2027, month) + day;
  const bool after_leap_day =
      Is_Gregorian_Leap_Year(year) && month != 2 && common_year_number >= 60;
  const long today_number = today - Serial_Day(year, 1, 1) + 1;
  return common_year_number + (after_leap_day ? 1 : 0) - today_number;
}

TEST(ListedDates, ListEveryDateWithItsGap) {
  for (const int year : {2027, 2028, 2100}) {
    for (int today_month = 1; today_month <= 12; ++today_month) {
      for (int today_day = 1; today_day <= Days_In_Month(year, today_month); ++today_day) {
        const int today = calendar::Today_Day_In_Year(static_cast<std::int16_t>(today_month),
                                                      static_cast<std::int16_t>(today_day), year);
        ASSERT_EQ(today, Serial_Day(year, today_month, today_day) - Serial_Day(year, 1, 1) + 1)
            << "today's day number on " << year << "-" << today_month << "-" << today_day;
        ListedDates listed(Window{today, year, kStartWarn});
        for (int month = 1; month <= 12; ++month) {
          // Day 0, the month's days and a few past its end; and days about the last of those
          // whose entry lines' leads are worked out in advance.
          for (int day = -2; day <= 105; ++day) {
            if (day > Days_In_Month(year, month) + 3 && day < 95) continue;
            const long gap = Expected_Gap(year, today_month, today_day, month, day);
            const EntryLead* const lead =
                listed.Find(static_cast<std::int16_t>(month), static_cast<std::int16_t>(day));
            const std::string expected = gap >= 0 && gap <= kStartWarn
                                             ? std::to_string(month) + " " + std::to_string(day) +
                                                   " ---> " + std::to_string(gap) + " days before "
                                             : "(not listed)";
            ASSERT_EQ(lead ? std::string(lead->text, lead->length) : "(not listed)", expected)
                << "today " << year << "-" << today_month << "-" << today_day << ", noted " << month
                << "/" << day;
          }
        }
      }
    }
  }
}

TEST(ListedDates, ListNoMonthOutsideYear) {
  ListedDates listed(Window{calendar::Today_Day_In_Year(12, 28, 2028), 2028, kStartWarn});
  for (const std::int16_t month : {-1, 0, 13, 32767}) {
    for (const std::int16_t day : {-32768, 1, 30, 32767}) {
      EXPECT_EQ(listed.Find(month, day), nullptr) << month << "/" << day;
    }
  }
}

using reminder_file::PaddedBuffer;
using reminder_file::PaddedText;
using testing::BufferedOutput;
using testing::StringSink;

// `text` in a buffer of the reader's kind, so that its parts may be copied as blocks.
class ReaderText {
 public:
  explicit ReaderText(const std::string& text) : size_(text.size()) {
    EXPECT_TRUE(buffer_.Resize(text.size(), 0));
    std::memcpy(buffer_.data(), text.data(), text.size());
    buffer_.End_At(text.size());
  }
  PaddedText Slice(std::size_t from, std::size_t length) const {
    return buffer_.Text(from, from + length);
  }

 private:
  PaddedBuffer buffer_;
  std::size_t size_;
};

std::string With_Line_End(std::string_view text, shared::LineEnd line_end) {
  std::string converted;
  for (const char c : text)
    converted += c == '\n' && line_end != shared::LineEnd::kLineFeed ? "\r\n" : std::string(1, c);
  return converted;
}

// Leads and occasions at, just under and just over their blocks' sizes, and the empty ones, go
// through buffers from small ones up, so that lines end at every place in the buffer, its very
// edge among them; the guard after the buffer catches a block copied past it.
TEST(EntryLines, WrittenWholeAtBlockEdges) {
  std::string letters;
  for (int i = 0; i < 400; ++i) letters += static_cast<char>('a' + i % 26);
  const ReaderText occasions(letters);
  std::vector<std::pair<EntryLead, PaddedText>> lines;
  std::string expected;
  for (const std::size_t lead_length : {0, 1, 46, 47, 48}) {
    for (const std::size_t occasion_length : {0, 1, 63, 64, 65, 130}) {
      EntryLead lead;
      std::memcpy(lead.text, letters.data() + 200, lead_length);
      lead.length = static_cast<std::uint8_t>(lead_length);
      lines.emplace_back(lead, occasions.Slice(100, occasion_length));
      expected += letters.substr(200, lead_length) + letters.substr(100, occasion_length) + "\n";
    }
  }
  for (std::size_t buffer_size = 200; buffer_size <= 480; ++buffer_size) {
    StringSink sink;
    {
      BufferedOutput page(sink, shared::LineEnd::kLineFeed, buffer_size);
      for (int round = 0; round < 3; ++round) {
        for (const auto& [lead, occasion] : lines) Write_Entry_Line(*page, lead, occasion);
        // An odd byte between rounds moves where the next lines fall.
        page->Write_Text("#");
      }
      ASSERT_TRUE(page->Flush());
    }
    ASSERT_EQ(sink.bytes(), expected + "#" + expected + "#" + expected + "#")
        << "buffer of " << buffer_size;
  }
}

// An occasion over two lines, with the buffer filling inside it at every offset: no write ends
// between the entry's two lines, where a diagnostic on the same file could then land.
TEST(EntryLines, StayTogether) {
  const ReaderText occasions("Tom\nJerry" + std::string(100, '!') + "\nand more");
  EntryLead lead;
  std::memcpy(lead.text, "12 30 ---> 2 days before ", 25);
  lead.length = 25;
  for (const shared::LineEnd line_end :
       {shared::LineEnd::kLineFeed, shared::LineEnd::kCarriageReturnLineFeed}) {
    for (const std::size_t occasion_length : {9, 118}) {
      const PaddedText occasion = occasions.Slice(0, occasion_length);
      const std::string entry = With_Line_End(
          std::string(lead.text, lead.length) + std::string(occasion.View()) + "\n", line_end);
      for (std::size_t before = 0; before < 300; ++before) {
        StringSink sink;
        BufferedOutput page(sink, line_end, 300);
        page->Write_Text(std::string(before, 'b') + "\n");
        Write_Entry_Line(*page, lead, occasion);
        ASSERT_TRUE(page->Flush());
        const std::string_view written = sink.bytes();
        const std::size_t entry_start = written.size() - entry.size();
        for (const std::size_t write_end : sink.Write_Ends()) {
          EXPECT_TRUE(write_end <= entry_start || write_end == written.size())
              << before << " bytes before an occasion of " << occasion_length
              << ": a write ended at " << write_end - entry_start << " into the entry";
        }
      }
    }
  }
}

}  // namespace
}  // namespace ostrevan::report
