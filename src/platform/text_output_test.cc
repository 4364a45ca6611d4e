// Text output: the platform's line end, and one remembered failure.
#include "platform/text_output.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>

#include "test_streams.h"

namespace ostrevan::platform {
namespace {

using ostrevan::testing::StringSink;

TEST(TextOutput, WritesLineFeedsAsThePlatformLineEnd) {
  StringSink lf_sink, crlf_sink;
  TextOutput lf(lf_sink, LineEnd::kLineFeed), crlf(crlf_sink, LineEnd::kCarriageReturnLineFeed);
  for (TextOutput* out : {&lf, &crlf}) {
    out->Write_Text("a\nb\n\n\f");
    out->Write_Number(-12);
    EXPECT_TRUE(out->Flush());
  }
  EXPECT_EQ(lf_sink.bytes(), "a\nb\n\n\f-12");
  EXPECT_EQ(crlf_sink.bytes(), "a\r\nb\r\n\r\n\f-12");
}

TEST(TextOutput, WritesTextLargerThanItsBufferWhole) {
  const std::string big(3 * 64 * 1024 + 7, 'x');
  StringSink sink;
  TextOutput out(sink, LineEnd::kLineFeed);
  out.Write_Text("<");
  out.Write_Text(big);
  out.Write_Text(">");
  ASSERT_TRUE(out.Flush());
  EXPECT_EQ(sink.bytes(), "<" + big + ">");
}

TEST(TextOutput, WritesLinesOfBlocksAcrossItsBufferAndWithEitherLineEnd) {
  // Each piece lies at the start of 64 readable bytes, as the caller must promise; the lines go
  // past the end of the buffer several times, and one piece is too long for a block.
  const std::string readable =
      "lead of a line " + std::string(64, '-') + "\n" + std::string(64, '.');
  for (const LineEnd line_end : {LineEnd::kLineFeed, LineEnd::kCarriageReturnLineFeed}) {
    StringSink sink;
    TextOutput out(sink, line_end);
    std::string expected;
    const std::string end = line_end == LineEnd::kLineFeed ? "\n" : "\r\n";
    for (std::size_t i = 0; i < 10000; ++i) {
      const std::string_view lead(readable.data(), i % 15);
      const std::string_view text(readable.data() + 15, i % 66);
      out.Write_Line_Of_Blocks<64, 64>(lead, text);
      expected += std::string(lead);
      for (const char c : text) expected += c == '\n' ? end : std::string(1, c);
      expected += end;
    }
    ASSERT_TRUE(out.Flush());
    EXPECT_EQ(sink.bytes(), expected);
  }
}

TEST(TextOutput, RemembersTheFirstFailedWrite) {
  StringSink sink(10);
  TextOutput out(sink, LineEnd::kLineFeed);
  out.Write_Text(std::string(100 * 1024, 'x'));
  out.Write_Text("more");
  EXPECT_FALSE(out.Flush());
  EXPECT_EQ(out.Error_Number(), ENOSPC);
  EXPECT_FALSE(out.Flush());
}

}  // namespace
}  // namespace ostrevan::platform
