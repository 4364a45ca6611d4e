// Messages for standard error: quoting, in which nothing that could drive a terminal goes out raw
// and the characters of UTF-8 stay readable, up to the edges of each form of sequence; numbers by
// their types; and the lines as standard error takes them, or cannot.
#include "platform/diagnostics.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>

#include "test_streams.h"

#ifndef _WIN32
#include <signal.h>
#include <unistd.h>
#endif

namespace ostrevan::platform {
namespace {

std::string Quoted(std::string_view text) {
  Message message;
  message.Quote(text);
  return std::string(message.View());
}

struct QuoteCase {
  std::string_view text;
  std::string_view shown;  // between the quotes
};

TEST(Message, QuotesEscapingWhatIsNotPrintable) {
  for (const QuoteCase& c : {
           QuoteCase{"plain text, 12;30", "plain text, 12;30"},
           QuoteCase{"\"\\", "\\\"\\\\"},
           QuoteCase{"\t\n", "\\t\\n"},
           QuoteCase{std::string_view("\x00\x1f\x7f\x1b", 4), "\\x00\\x1f\\x7f\\x1b"},
           // Two bytes: the C1 controls end at U+009F.
           QuoteCase{"\xc2\x9f|\xc2\xa0|\xdf\xbf", "\\xc2\\x9f|\xc2\xa0|\xdf\xbf"},
           QuoteCase{"\xc1\xbf|\xc0\x80", "\\xc1\\xbf|\\xc0\\x80"},
           // Past the lead 0xc2, a second byte of 0x80 to 0x9f makes a letter.
           QuoteCase{"\xc3\x80|\xc4\x80|\xd0\x9f|\xdf\x80", "\xc3\x80|\xc4\x80|\xd0\x9f|\xdf\x80"},
           // Three bytes: no overlong forms, no surrogates.
           QuoteCase{"\xe0\x9f\xbf|\xe0\xa0\x80", "\\xe0\\x9f\\xbf|\xe0\xa0\x80"},
           QuoteCase{"\xec\xbf\xbf|\xed\x9f\xbf|\xed\xa0\x80",
                     "\xec\xbf\xbf|\xed\x9f\xbf|\\xed\\xa0\\x80"},
           QuoteCase{"\xee\x80\x80|\xef\xbf\xbf", "\xee\x80\x80|\xef\xbf\xbf"},
           // Four bytes: from U+10000 to U+10FFFF.
           QuoteCase{"\xf0\x8f\xbf\xbf|\xf0\x90\x80\x80", "\\xf0\\x8f\\xbf\\xbf|\xf0\x90\x80\x80"},
           QuoteCase{"\xf3\xbf\xbf\xbf|\xf4\x8f\xbf\xbf|\xf4\x90\x80\x80|\xf5\x80\x80\x80",
                     "\xf3\xbf\xbf\xbf|\xf4\x8f\xbf\xbf|\\xf4\\x90\\x80\\x80|\\xf5\\x80\\x80\\x80"},
           // Bytes that go on a sequence lie in 0x80 to 0xbf; a sequence cut short is no
           // character.
           QuoteCase{"\xe2\x80\x80|\xe2\x82\x7f|\xe2\x82\xc0",
                     "\xe2\x80\x80|\\xe2\\x82\\x7f|\\xe2\\x82\\xc0"},
           QuoteCase{"\xf0\x9f\x8e|\xe2\x82", "\\xf0\\x9f\\x8e|\\xe2\\x82"},
           // What follows a sequence is quoted on its own.
           QuoteCase{"\xe0\xa0\x80\x01\xee\x80\x80\x01\xf4\x8f\xbf\xbf\x01",
                     "\xe0\xa0\x80\\x01\xee\x80\x80\\x01\xf4\x8f\xbf\xbf\\x01"},
           // Characters that reorder or hide text: bidirectional overrides, isolates and marks,
           // zero-width ones, the byte order mark, the line separator, a tag; what lies around
           // them stays.
           QuoteCase{"a\xe2\x80\xae"
                     "b\xe2\x81\xa6"
                     "c\xe2\x80\x8f",
                     "a\\u202eb\\u2066c\\u200f"},
           QuoteCase{"\xe2\x80\x8b\xe2\x80\x8d\xef\xbb\xbf\xe2\x80\xa8\xc2\xad",
                     "\\u200b\\u200d\\ufeff\\u2028\\u00ad"},
           QuoteCase{"\xf3\xa0\x80\x81x\xe2\x80\x8a\xe2\x80\xaf",
                     "\\U000e0001x\xe2\x80\x8a\xe2\x80\xaf"},
       }) {
    EXPECT_EQ(Quoted(c.text), "\"" + std::string(c.shown) + "\"")
        << ::testing::PrintToString(c.text);
  }
}

TEST(Message, EscapesOnlyTheQuoteItIsQuotedIn) {
  for (const char quote : {'"', '\''}) {
    Message message;
    message.Quote("'\"", quote);
    EXPECT_EQ(message.View(), quote == '"' ? "\"'\\\"\"" : "'\\'\"'");
  }
}

TEST(Message, CutsAtItsCapacity) {
  Message message;
  message << std::string(Message::kCapacity - 3, 'x') << "abcdef";
  EXPECT_EQ(message.View(), std::string(Message::kCapacity - 3, 'x') + "abc");
}

// Whether `value` may be added to a message.
template <typename T>
concept Tellable = requires(Message& message, T value) {
  message << value;
};

static_assert(Tellable<char> && Tellable<int> && Tellable<std::int8_t> && Tellable<std::uint64_t> &&
              Tellable<const char*> && Tellable<std::string_view>);
// Refused rather than taken as a byte or a number.
enum class Weekday { kMonday };
enum Unscoped { kValue };
static_assert(!Tellable<bool> && !Tellable<char8_t> && !Tellable<char16_t> && !Tellable<char32_t> &&
              !Tellable<wchar_t> && !Tellable<double> && !Tellable<Weekday> && !Tellable<Unscoped>);

TEST(Message, WritesIntegersInDecimalAndACharAsItself) {
  Message message;
  message << 'x' << ' ' << 0 << ' ' << -1 << ' ' << std::numeric_limits<int>::min() << ' '
          << std::numeric_limits<long long>::min() << ' '
          << std::numeric_limits<unsigned long long>::max() << ' ' << std::int8_t{-128} << ' '
          << std::uint8_t{255} << ' ' << short{-7} << ' ' << 42u;
  EXPECT_EQ(message.View(),
            "x 0 -1 -2147483648 -9223372036854775808 18446744073709551615 -128 255 -7 42");
}

#ifndef _WIN32
bool Is_Pending(int signal) {
  sigset_t pending;
  sigpending(&pending);
  return sigismember(&pending, signal) == 1;
}

bool Is_Blocked(int signal) {
  sigset_t blocked;
  sigprocmask(SIG_BLOCK, nullptr, &blocked);
  return sigismember(&blocked, signal) == 1;
}

TEST(StandardError, WritesEachLineWithTheProgramsNameCutAtAMessagesCapacity) {
  const std::string longest(Message::kCapacity, 'y');
  testing::PipeInPlaceOf standard_error(STDERR_FILENO);
  StandardError().Tell("dates:1: a short line");
  StandardError().Tell(longest + "z");
  StandardError().Tell("");
  EXPECT_EQ(standard_error.Written(),
            "ostrevan: dates:1: a short line\nostrevan: " + longest + "\nostrevan: \n");
}

// Where the reader has gone, the line is dropped and the run goes on: the signal the write
// raised is taken back, SIGPIPE is let through again, and errno is as before. A SIGPIPE that was
// waiting before is left waiting.
TEST(StandardError, DropsALineThatAPipeWithoutAReaderCannotTake) {
  testing::PipeInPlaceOf standard_error(STDERR_FILENO);
  standard_error.Close_Reader();
  errno = ENOENT;
  StandardError().Tell("dates: a line no one reads");
  EXPECT_EQ(errno, ENOENT);
  EXPECT_FALSE(Is_Pending(SIGPIPE));
  EXPECT_FALSE(Is_Blocked(SIGPIPE));

  sigset_t pipe_signal, before;
  sigemptyset(&pipe_signal);
  sigaddset(&pipe_signal, SIGPIPE);
  sigprocmask(SIG_BLOCK, &pipe_signal, &before);
  raise(SIGPIPE);
  StandardError().Tell("dates: another line no one reads");
  EXPECT_TRUE(Is_Pending(SIGPIPE));
  EXPECT_TRUE(Is_Blocked(SIGPIPE));
  int taken = 0;
  sigwait(&pipe_signal, &taken);
  sigprocmask(SIG_SETMASK, &before, nullptr);
  EXPECT_EQ(taken, SIGPIPE);
}
#endif

}  // namespace
}  // namespace ostrevan::platform
