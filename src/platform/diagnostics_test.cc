// The lines as standard error takes them, or cannot.
#include "platform/diagnostics.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <string_view>

#include "test_streams.h"

#ifndef _WIN32
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#endif

namespace ostrevan::platform {
namespace {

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

TEST(StandardError, NamedLinesCutToFit) {
  const std::string longest(Diagnostics::kLongestMessage, 'y');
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
TEST(StandardError, DropsLineForClosedPipe) {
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

// Standard error a file past the file size limit, as `2>>log` under `ulimit -f` makes it: what
// fits goes in, the rest of the line is dropped and the run goes on, the signal the write raised
// taken back, SIGXFSZ let through again, and errno as before. A SIGXFSZ that was waiting before
// is left waiting.
TEST(StandardError, DropsPastFileSizeLimit) {
  FILE* const log = std::tmpfile();
  ASSERT_NE(log, nullptr);
  ASSERT_EQ(write(fileno(log), "0123456789", 10), 10);
  rlimit limit{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &limit), 0);
  rlimit lowered = limit;
  lowered.rlim_cur = 24;
  sigset_t size_signal, before;
  sigemptyset(&size_signal);
  sigaddset(&size_signal, SIGXFSZ);

  const int saved = dup(STDERR_FILENO);
  dup2(fileno(log), STDERR_FILENO);
  setrlimit(RLIMIT_FSIZE, &lowered);
  errno = ENOENT;
  StandardError().Tell("dates: a line with room for its start");
  const int error_after = errno;
  StandardError().Tell("dates: a line with no room at all");
  const bool pending = Is_Pending(SIGXFSZ);
  const bool blocked = Is_Blocked(SIGXFSZ);
  sigprocmask(SIG_BLOCK, &size_signal, &before);
  raise(SIGXFSZ);
  StandardError().Tell("dates: a line after a signal that waits");
  const bool still_pending = Is_Pending(SIGXFSZ);
  int taken = 0;
  sigwait(&size_signal, &taken);
  sigprocmask(SIG_SETMASK, &before, nullptr);
  setrlimit(RLIMIT_FSIZE, &limit);
  dup2(saved, STDERR_FILENO);
  close(saved);

  EXPECT_EQ(error_after, ENOENT);
  EXPECT_FALSE(pending);
  EXPECT_FALSE(blocked);
  EXPECT_TRUE(still_pending);
  EXPECT_EQ(taken, SIGXFSZ);
  char written[64];
  const ssize_t size = pread(fileno(log), written, sizeof written, 0);
  EXPECT_EQ(std::string(written, size > 0 ? size : 0), "0123456789ostrevan: date");
  std::fclose(log);
}
#endif

}  // namespace
}  // namespace ostrevan::platform
