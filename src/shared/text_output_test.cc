// Text output: the platform's line end, whole lines in each write, and one remembered failure.
#include "shared/text_output.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "test_streams.h"

namespace ostrevan::shared {
namespace {

using ostrevan::testing::BufferedOutput;
using ostrevan::testing::StringSink;

TEST(TextOutput, WritesPlatformLineEnds) {
  StringSink lf_sink, crlf_sink;
  BufferedOutput lf(lf_sink, LineEnd::kLineFeed), crlf(crlf_sink, LineEnd::kCarriageReturnLineFeed);
  for (TextOutput* out : {&*lf, &*crlf}) {
    out->Write_Text("a\nb\n\n\f");
    out->Write_Number(-12);
    EXPECT_TRUE(out->Flush());
  }
  EXPECT_EQ(lf_sink.bytes(), "a\nb\n\n\f-12");
  EXPECT_EQ(crlf_sink.bytes(), "a\r\nb\r\n\r\n\f-12");
}

TEST(TextOutput, WritesPastItsBufferWhole) {
  const std::string big(3 * 64 * 1024 + 7, 'x');
  StringSink sink;
  BufferedOutput out(sink, LineEnd::kLineFeed);
  out->Write_Text("<");
  out->Write_Text(big);
  out->Write_Text(">");
  ASSERT_TRUE(out->Flush());
  EXPECT_EQ(sink.bytes(), "<" + big + ">");
}

TEST(TextOutput, RemembersFirstFailure) {
  StringSink sink(10);
  BufferedOutput out(sink, LineEnd::kLineFeed);
  out->Write_Text(std::string(100 * 1024, 'x'));
  out->Write_Text("more");
  EXPECT_FALSE(out->Flush());
  EXPECT_EQ(out->Error_Number(), ENOSPC);
  EXPECT_FALSE(out->Flush());
}

// Output that takes part of a write and then fails: what went out is the start of the text, and
// nothing more is offered to it after the failure.
TEST(TextOutput, OffersNothingAfterFailure) {
  std::string text;
  for (int i = 0; text.size() < 5000; ++i) text += "line " + std::to_string(i) + "\n";
  for (std::size_t capacity = 0; capacity < text.size(); capacity += 97) {
    StringSink sink(capacity);
    BufferedOutput out(sink, LineEnd::kLineFeed, 256);
    for (std::size_t at = 0; at < text.size(); at += 7) out->Write_Text(text.substr(at, 7));
    EXPECT_FALSE(out->Flush());
    EXPECT_EQ(out->Error_Number(), ENOSPC);
    EXPECT_EQ(sink.bytes(), text.substr(0, capacity));
    EXPECT_EQ(sink.Writes_After_Failing(), 0) << "capacity " << capacity;
  }
}

// Lines of every length from none to past the buffer, written in pieces, in reserved room and
// with either line end: each write but the last ends a line, unless it is all of one line longer
// than the buffer, and nothing is lost or moved.
TEST(TextOutput, WritesWholeLinesTillEnd) {
  for (const LineEnd line_end : {LineEnd::kLineFeed, LineEnd::kCarriageReturnLineFeed}) {
    const std::string end = line_end == LineEnd::kLineFeed ? "\n" : "\r\n";
    for (const std::size_t buffer_size : {200, 256, 331}) {
      StringSink sink;
      std::string expected;
      {
        BufferedOutput out(sink, line_end, buffer_size);
        for (std::size_t length = 0; length < 2 * buffer_size + 3; length += 7) {
          const std::string line(length, static_cast<char>('a' + length % 26));
          for (std::size_t at = 0; at < line.size(); at += 5) out->Write_Text(line.substr(at, 5));
          out->Write_Text("\n");
          expected += line + end;
          // A line put in place, or written as text where there is no room for it.
          const std::string reserved_line = std::string(length % 150, '=') + "\n";
          if (const std::span<char> room = out->Reserve(reserved_line.size()); !room.empty()) {
            EXPECT_EQ(line_end, LineEnd::kLineFeed);
            EXPECT_GE(room.size(), reserved_line.size());
            std::memcpy(room.data(), reserved_line.data(), reserved_line.size());
            out->Commit(reserved_line.size());
          } else {
            EXPECT_TRUE(line_end != LineEnd::kLineFeed || reserved_line.size() > buffer_size);
            out->Write_Text(reserved_line);
          }
          expected += reserved_line.substr(0, reserved_line.size() - 1) + end;
        }
        out->Write_Text("the end, without a line end");
        expected += "the end, without a line end";
        ASSERT_TRUE(out->Flush());
      }
      ASSERT_EQ(sink.bytes(), expected) << "buffer of " << buffer_size;
      const std::vector<std::size_t>& ends = sink.Write_Ends();
      ASSERT_GT(ends.size(), 3u);
      for (std::size_t i = 0, start = 0; i + 1 < ends.size(); start = ends[i++]) {
        const std::string_view written =
            std::string_view(sink.bytes()).substr(start, ends[i] - start);
        const bool ends_a_line = written.back() == '\n';
        const bool within_a_long_line =
            written.size() == buffer_size && written.find('\n') == std::string_view::npos;
        EXPECT_TRUE(ends_a_line || within_a_long_line)
            << "write " << i << " of " << ends.size() << ", buffer of " << buffer_size << ": "
            << ::testing::PrintToString(std::string(
                   written.substr(written.size() - std::min<std::size_t>(written.size(), 20))));
      }
    }
  }
}

// The whole page fits the buffer, and goes out in one write at the end, of which the sink takes
// only a part: that is a failure, with only the page's start written.
TEST(TextOutput, FailsWithItsOneWrite) {
  const std::string page = "banner\n" + std::string(300, '-') + "\n\f";
  for (const std::size_t capacity : {std::size_t{0}, std::size_t{1}, page.size() - 1}) {
    StringSink sink(capacity);
    BufferedOutput out(sink, LineEnd::kLineFeed);
    out->Write_Text(page);
    EXPECT_FALSE(out->Flush()) << capacity;
    EXPECT_EQ(out->Error_Number(), ENOSPC);
    EXPECT_EQ(sink.bytes(), page.substr(0, capacity));
    EXPECT_EQ(sink.Write_Ends().size(), 1u);
  }
}

}  // namespace
}  // namespace ostrevan::shared
