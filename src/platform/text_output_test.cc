// Text output: the platform's line end, and one remembered failure.
#include "platform/text_output.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <numeric>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "test_streams.h"

namespace ostrevan::platform {
namespace {

using ostrevan::testing::BufferedOutput;
using ostrevan::testing::StringSink;

TEST(TextOutput, WritesLineFeedsAsThePlatformLineEnd) {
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

TEST(TextOutput, WritesTextLargerThanItsBufferWhole) {
  const std::string big(3 * 64 * 1024 + 7, 'x');
  StringSink sink;
  BufferedOutput out(sink, LineEnd::kLineFeed);
  out->Write_Text("<");
  out->Write_Text(big);
  out->Write_Text(">");
  ASSERT_TRUE(out->Flush());
  EXPECT_EQ(sink.bytes(), "<" + big + ">");
}

TEST(TextOutput, WritesLinesOfBlocksAcrossItsBufferAndWithEitherLineEnd) {
  // Each piece lies at the start of 64 readable bytes, as the caller must promise; the lines go
  // past the end of the buffer several times, and some pieces are too long for a block. They are
  // written one at a time, and in runs of 1 to 40 lines where some items give no line.
  const std::string readable =
      "lead of a line " + std::string(64, '-') + "\n" + std::string(64, '.');
  using Line = LineOfBlocks<64, 64>;
  const auto line_of = [&](std::size_t i) -> std::optional<Line> {
    if (i % 7 == 3) return std::nullopt;
    return Line{{std::string_view(readable.data(), i % 15)},
                {std::string_view(readable.data() + 15, i % 66)}};
  };
  std::vector<std::size_t> items(10000);
  std::iota(items.begin(), items.end(), 0);
  for (const LineEnd line_end : {LineEnd::kLineFeed, LineEnd::kCarriageReturnLineFeed}) {
    const std::string end = line_end == LineEnd::kLineFeed ? "\n" : "\r\n";
    std::string expected;
    for (const std::size_t i : items) {
      const std::optional<Line> line = line_of(i);
      if (!line) continue;
      expected += std::string(line->lead.text);
      for (const char c : line->text.text) expected += c == '\n' ? end : std::string(1, c);
      expected += end;
    }
    StringSink one_sink, runs_sink;
    BufferedOutput one_at_a_time(one_sink, line_end), in_runs(runs_sink, line_end);
    for (const std::size_t i : items) {
      if (const std::optional<Line> line = line_of(i)) one_at_a_time->Write_Line_Of_Blocks(*line);
    }
    for (std::size_t start = 0, run = 1; start < items.size(); start += run, run = run % 40 + 1) {
      const std::span<const std::size_t> run_items =
          std::span<const std::size_t>(items).subspan(start, std::min(run, items.size() - start));
      const bool any = std::any_of(run_items.begin(), run_items.end(),
                                   [&](std::size_t i) { return line_of(i).has_value(); });
      const bool wrote_any = in_runs->Write_Lines_Of_Blocks(run_items, line_of);
      EXPECT_EQ(wrote_any, any) << "the run from item " << start;
    }
    ASSERT_TRUE(one_at_a_time->Flush());
    ASSERT_TRUE(in_runs->Flush());
    EXPECT_EQ(one_sink.bytes(), expected);
    EXPECT_EQ(runs_sink.bytes(), expected);
  }
}

TEST(TextOutput, RemembersTheFirstFailedWrite) {
  StringSink sink(10);
  BufferedOutput out(sink, LineEnd::kLineFeed);
  out->Write_Text(std::string(100 * 1024, 'x'));
  out->Write_Text("more");
  EXPECT_FALSE(out->Flush());
  EXPECT_EQ(out->Error_Number(), ENOSPC);
  EXPECT_FALSE(out->Flush());
}

}  // namespace
}  // namespace ostrevan::platform
