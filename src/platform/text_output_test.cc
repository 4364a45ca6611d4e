// Text output: the platform's line end, whole lines in each write, and one remembered failure;
// standard output taking part of a write.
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

#ifndef _WIN32
#include <fcntl.h>
#include <unistd.h>
#endif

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

// The entry line's shape: a lead of up to 48 bytes, an occasion of up to 64 as a block. Leads
// and texts at, just under and just over their blocks' sizes, and the empty ones, go through
// buffers from the smallest allowed up, so that lines end at every place in the buffer, its very
// edge among them; the guard after the buffer catches a block copied past it.
TEST(TextOutput, WritesLinesAtTheirBlocksEdgesThroughSmallBuffers) {
  using Line = LineOfBlocks<48, 64>;
  const std::string readable = [] {
    std::string bytes;
    for (int i = 0; i < 400; ++i) bytes += static_cast<char>('a' + i % 26);
    return bytes;
  }();
  std::vector<Line> lines;
  std::string expected;
  for (const std::size_t lead : {0, 1, 46, 47, 48, 49}) {
    for (const std::size_t text : {0, 1, 63, 64, 65, 130}) {
      lines.push_back({{std::string_view(readable.data(), lead)},
                       {std::string_view(readable.data() + 100, text)}});
      expected += readable.substr(0, lead) + readable.substr(100, text) + "\n";
    }
  }
  const auto line_of = [&](const Line& line) { return std::optional<Line>(line); };
  for (std::size_t buffer_size = 200; buffer_size <= 480; ++buffer_size) {
    StringSink one_sink, runs_sink;
    {
      BufferedOutput one_at_a_time(one_sink, LineEnd::kLineFeed, buffer_size);
      BufferedOutput in_runs(runs_sink, LineEnd::kLineFeed, buffer_size);
      for (int round = 0; round < 3; ++round) {
        for (const Line& line : lines) one_at_a_time->Write_Line_Of_Blocks(line);
        for (std::size_t start = 0, run = 1; start < lines.size(); start += run, ++run) {
          in_runs->Write_Lines_Of_Blocks(
              std::span<const Line>(lines).subspan(start, std::min(run, lines.size() - start)),
              line_of);
        }
        // Odd bytes between rounds move where the next lines fall.
        one_at_a_time->Write_Text("#");
        in_runs->Write_Text("#");
      }
      ASSERT_TRUE(one_at_a_time->Flush());
      ASSERT_TRUE(in_runs->Flush());
    }
    const std::string all = expected + "#" + expected + "#" + expected + "#";
    ASSERT_EQ(one_sink.bytes(), all) << "buffer of " << buffer_size;
    ASSERT_EQ(runs_sink.bytes(), all) << "buffer of " << buffer_size;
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

// Output that takes part of a write and then fails: what went out is the start of the text, and
// nothing more is offered to it after the failure.
TEST(TextOutput, OffersNothingMoreOnceAWriteFailedPartWay) {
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

// Lines of every length from none to past the buffer, written in pieces, as lines of blocks and
// with either line end: each write but the last ends a line, unless it is all of one line longer
// than the buffer, and nothing is lost or moved.
TEST(TextOutput, WritesOnlyWholeLinesBeforeTheEnd) {
  using Line = LineOfBlocks<64, 64>;
  const std::string readable(128, '=');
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
          const Line block_line{{std::string_view(readable.data(), length % 60)},
                                {std::string_view(readable.data(), 3)}};
          out->Write_Lines_Of_Blocks(std::span<const Line>(&block_line, 1),
                                     [](const Line& l) { return std::optional<Line>(l); });
          expected += readable.substr(0, length % 60 + 3) + end;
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
TEST(TextOutput, FailsWhenTheOneWriteOfAPageFailsPartWay) {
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

#ifndef _WIN32
// The pipe takes a part, then fails with EAGAIN: a short count is no success.
TEST(StandardOutput, FailsAWriteThatTheSystemTakesOnlyPartOf) {
  std::string text;
  for (int i = 0; text.size() < 1024 * 1024; ++i) text += "line " + std::to_string(i) + "\n";
  testing::PipeInPlaceOf pipe_output(STDOUT_FILENO);
  pipe_output.Make_Non_Blocking();
  StandardOutput output;
  // Checked once standard output is back, where failures are told.
  const bool first = output.Write(text.data(), 100);
  const bool rest = output.Write(text.data() + 100, text.size() - 100);
  const int error_number = errno;
  const std::string written = pipe_output.Written();
  EXPECT_TRUE(first);
  EXPECT_FALSE(rest);
  EXPECT_EQ(error_number, EAGAIN);
  EXPECT_GT(written.size(), 100u);
  EXPECT_LT(written.size(), text.size());
  EXPECT_EQ(written, text.substr(0, written.size()));
}
#endif

}  // namespace
}  // namespace ostrevan::platform
