// Messages for standard error: cut at their capacity, numbers by their types.
#include "reminder_file/message.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <string_view>

namespace ostrevan::reminder_file {
namespace {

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

TEST(Message, WritesDecimalsAndChars) {
  Message message;
  message << 'x' << ' ' << 0 << ' ' << -1 << ' ' << std::numeric_limits<int>::min() << ' '
          << std::numeric_limits<long long>::min() << ' '
          << std::numeric_limits<unsigned long long>::max() << ' ' << std::int8_t{-128} << ' '
          << std::uint8_t{255} << ' ' << short{-7} << ' ' << 42u;
  EXPECT_EQ(message.View(),
            "x 0 -1 -2147483648 -9223372036854775808 18446744073709551615 -128 255 -7 42");
}

}  // namespace
}  // namespace ostrevan::reminder_file
