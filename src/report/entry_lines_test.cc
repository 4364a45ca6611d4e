// Entry lines written plainly: across the page's buffer, at every place in it, with either line
// end, and the lines of one entry kept together.
#include "report/entry_lines.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "test_streams.h"

namespace ostrevan::report {
namespace {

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

std::string With_Line_End(std::string_view text, LineEnd line_end) {
  std::string converted;
  for (const char c : text)
    converted += c == '\n' && line_end != LineEnd::kLineFeed ? "\r\n" : std::string(1, c);
  return converted;
}

// Leads and occasions at, just under and just over their blocks' sizes, and the empty ones, go
// through buffers from small ones up, so that lines end at every place in the buffer, its very
// edge among them; the guard after the buffer catches a block copied past it.
TEST(EntryLines, WritesLinesAtTheirBlocksEdgesThroughSmallBuffers) {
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
      BufferedOutput page(sink, LineEnd::kLineFeed, buffer_size);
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
TEST(EntryLines, KeepsTheLinesOfOneEntryTogether) {
  const ReaderText occasions("Tom\nJerry" + std::string(100, '!') + "\nand more");
  EntryLead lead;
  std::memcpy(lead.text, "12 30 ---> 2 days before ", 25);
  lead.length = 25;
  for (const LineEnd line_end : {LineEnd::kLineFeed, LineEnd::kCarriageReturnLineFeed}) {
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
