// Text-mode reading: carriage returns vanish wherever they stand, Ctrl-Z ends the data.
#include "reminder_file/text_input.h"

#include <gtest/gtest.h>

#include <string>

#include "test_streams.h"

namespace ostrevan::reminder_file {
namespace {

using ostrevan::testing::MemorySource;

// All the text of `source`, read `chunk` bytes at a time.
std::string Read_All(TextInput& text, std::size_t chunk = 4096) {
  std::string all;
  // A std::string with an explicit count keeps zero bytes in the text; the loop stops only when
  // Read returns 0.
  std::string buffer(chunk, '\0');
  while (std::size_t count = text.Read(buffer.data(), buffer.size())) all.append(buffer, 0, count);
  return all;
}

TEST(TextInput, DropsCarriageReturnsOnly) {
  // The length is given because the literal holds a zero byte, which would otherwise cut it short.
  const std::string bytes = std::string("\ra\r\nb\r\r\r;\0\t\f\v\r", 14);
  // In pieces of 1, a carriage return leaves its block empty, so Read must go on instead of
  // returning 0.
  for (std::size_t piece : {std::size_t{1}, std::size_t{2}, MemorySource::kNever}) {
    MemorySource source(bytes, piece);
    TextInput text(source);
    EXPECT_EQ(Read_All(text), std::string("a\nb;\0\t\f\v", 8)) << "pieces of " << piece;
    EXPECT_TRUE(text.Ended());
    EXPECT_FALSE(text.Failed());
  }
}

TEST(TextInput, EndsAtTheFirstCtrlZ) {
  // Split literals keep the hex escape from taking in the c and e that follow.
  MemorySource source(
      "ab\r\x1a"
      "cd\x1a"
      "ef");
  TextInput text(source);
  EXPECT_EQ(Read_All(text), "ab");
  EXPECT_TRUE(text.Ended());
  EXPECT_FALSE(text.Failed());
}

TEST(TextInput, ReadsPastABlockOfReturns) {
  // Blocks "\r\r" and "\r\r" shrink to nothing, so a single Read call goes on to "x".
  MemorySource source("\r\r\r\rx", 2);
  TextInput text(source);
  char buffer[8];
  ASSERT_EQ(text.Read(buffer, sizeof buffer), 1u);
  EXPECT_EQ(buffer[0], 'x');
}

TEST(TextInput, ReportsReadErrorAfterText) {
  MemorySource source("abc", MemorySource::kNever, 2);
  TextInput text(source);
  EXPECT_EQ(Read_All(text), "ab");
  EXPECT_TRUE(text.Ended());
  EXPECT_TRUE(text.Failed());
}

}  // namespace
}  // namespace ostrevan::reminder_file
