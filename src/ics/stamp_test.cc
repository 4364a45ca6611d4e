// The stamp: SOURCE_DATE_EPOCH's digits where it has a number, else the file's time of change.
#include "ics/stamp.h"

#include <gtest/gtest.h>

namespace ostrevan::ics {
namespace {

// Pins the parser's limits, then the order of fallbacks; both functions work from their arguments
// alone, so no environment or file is set up.
TEST(CalendarStamp, FromSourceDateEpoch) {
  EXPECT_EQ(Epoch_Seconds("1700000000"), 1700000000);
  EXPECT_EQ(Epoch_Seconds("0"), 0);
  EXPECT_EQ(Epoch_Seconds("007"), 7);
  EXPECT_EQ(Epoch_Seconds("100000000000000000"), 100000000000000000);
  EXPECT_EQ(Epoch_Seconds("999999999999999999"), 999999999999999999);
  // The last has 19 digits: it would fit in 64 bits, but is refused for its length.
  for (const char* text : {"", "-1", "+1", "12a", " 1", "1 ", "1e9", "1000000000000000000"}) {
    EXPECT_FALSE(Epoch_Seconds(text).has_value()) << text;
  }
  EXPECT_FALSE(Epoch_Seconds(nullptr).has_value());
}

TEST(CalendarStamp, ElseFileThen1970) {
  EXPECT_EQ(Calendar_Stamp("42", 1700000000), 42);
  // Text that is no number counts as unset, not as 0.
  EXPECT_EQ(Calendar_Stamp("soon", 1700000000), 1700000000);
  EXPECT_EQ(Calendar_Stamp(nullptr, 1700000000), 1700000000);
  EXPECT_EQ(Calendar_Stamp(nullptr, std::nullopt), 0);
  EXPECT_EQ(Calendar_Stamp("42", std::nullopt), 42);
}

}  // namespace
}  // namespace ostrevan::ics
