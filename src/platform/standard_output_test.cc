// Standard output taking only part of a write.
#include "platform/standard_output.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>

#include "test_streams.h"

#ifndef _WIN32
#include <fcntl.h>
#include <unistd.h>
#endif

namespace ostrevan::platform {
namespace {

#ifndef _WIN32
// The pipe takes a part, then fails with EAGAIN: a short count is no success.
TEST(StandardOutput, FailsAPartialWrite) {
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
