// Files opened by name, what their errors of opening say, when they last changed, and reads that a
// signal interrupts.
#include "platform/files.h"

#include <gtest/gtest.h>
#include <utime.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#ifndef _WIN32
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

#include <cstdlib>
#endif

namespace ostrevan::platform {
namespace {

TEST(OpenAndKeep, AbsentOnlyIfNothingThere) {
  struct ErrorCase {
    int error;
    bool absent;
  };
  for (const ErrorCase& c :
       {ErrorCase{ENOENT, true}, ErrorCase{ENOTDIR, true}, ErrorCase{EACCES, true},
        ErrorCase{ELOOP, true}, ErrorCase{ENAMETOOLONG, true}, ErrorCase{EIO, false},
        ErrorCase{ENOMEM, false}, ErrorCase{EMFILE, false}, ErrorCase{ENFILE, false},
        ErrorCase{EINTR, false},
#ifdef ESTALE
        ErrorCase{ESTALE, false},
#endif
        ErrorCase{0, false}}) {
    EXPECT_EQ(Says_Absent(c.error), c.absent) << c.error;
  }
}

TEST(OpenAndKeep, GivesErrnoOfFailedOpen) {
  EXPECT_EQ(Open_And_Keep("page_test_no_such_file"), ENOENT);
  // The test runs among the page fixtures.
  EXPECT_EQ(Open_And_Keep("empty_dates.dates"), 0);
#ifndef _WIN32
  // Windows says ENOENT of a name under a file.
  EXPECT_EQ(Open_And_Keep("empty_dates.dates/okay"), ENOTDIR);
#endif
}

// The time of change of the file opened, on every system; none for a file that is not open.
TEST(FileSource, ChangedAtIsTheFilesTime) {
  const std::string path = (std::filesystem::temp_directory_path() /
                            ("ostrevan_changed_at_" + std::to_string(std::random_device()())))
                               .string();
  std::ofstream(path) << "A;1;2\n";
  utimbuf times{1778036521, 1778036521};
  ASSERT_EQ(utime(path.c_str(), &times), 0) << path;
  EXPECT_EQ(FileSource(path.c_str()).Changed_At(), 1778036521);
  std::remove(path.c_str());
  EXPECT_FALSE(FileSource(path.c_str()).Changed_At().has_value());
}

#ifndef _WIN32
int interrupting_writer = -1;
void Write_And_End(int) {
  static const char kText[] = "Today;1;1\n";
  [[maybe_unused]] const ssize_t written = write(interrupting_writer, kText, sizeof kText - 1);
  close(interrupting_writer);
}

// A read of a FIFO that no one has written yet, interrupted by a signal whose handler then
// writes the text: the read is made again, and gets it.
TEST(FileSource, ReadsOnAfterASignal) {
  char folder[] = "/tmp/ostrevan_fifo_XXXXXX";
  ASSERT_NE(mkdtemp(folder), nullptr);
  const std::string fifo = std::string(folder) + "/dates";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  interrupting_writer = open(fifo.c_str(), O_RDWR);
  ASSERT_GE(interrupting_writer, 0);
  struct sigaction handler {};
  handler.sa_handler = Write_And_End;  // without SA_RESTART, so that the read fails with EINTR
  struct sigaction before {};
  sigaction(SIGALRM, &handler, &before);
  {
    FileSource source(fifo.c_str());
    ASSERT_TRUE(source.Is_Open());
    const itimerval in_a_while{{0, 0}, {0, 50000}};
    setitimer(ITIMER_REAL, &in_a_while, nullptr);
    char buffer[64];
    const std::ptrdiff_t count = source.Read(buffer, sizeof buffer);
    ASSERT_EQ(count, 10) << std::strerror(errno);
    EXPECT_EQ(std::string(buffer, 10), "Today;1;1\n");
    EXPECT_EQ(source.Read(buffer, sizeof buffer), 0);
  }
  sigaction(SIGALRM, &before, nullptr);
  unlink(fifo.c_str());
  rmdir(folder);
}

const char* interrupted_fifo = nullptr;
void Open_For_Writing_And_Write(int) {
  interrupting_writer = open(interrupted_fifo, O_RDWR);
  static const char kText[] = "Today;1;1\n";
  [[maybe_unused]] const ssize_t written = write(interrupting_writer, kText, sizeof kText - 1);
}

// Opening a FIFO that no one has opened for writing waits, and a signal interrupts it; its
// handler then opens the FIFO and writes the text: the opening is made again, and the text read.
TEST(FileSource, OpensAgainAfterASignal) {
  char folder[] = "/tmp/ostrevan_fifo_XXXXXX";
  ASSERT_NE(mkdtemp(folder), nullptr);
  const std::string fifo = std::string(folder) + "/dates";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  interrupted_fifo = fifo.c_str();
  interrupting_writer = -1;
  struct sigaction handler {};
  handler.sa_handler = Open_For_Writing_And_Write;  // without SA_RESTART: EINTR
  struct sigaction before {};
  sigaction(SIGALRM, &handler, &before);
  const itimerval in_a_while{{0, 0}, {0, 50000}};
  setitimer(ITIMER_REAL, &in_a_while, nullptr);
  {
    FileSource source(fifo.c_str());
    EXPECT_GE(interrupting_writer, 0) << "the signal came before the opening ended";
    ASSERT_TRUE(source.Is_Open()) << std::strerror(source.Open_Error());
    char buffer[64];
    ASSERT_EQ(source.Read(buffer, sizeof buffer), 10) << std::strerror(errno);
    EXPECT_EQ(std::string(buffer, 10), "Today;1;1\n");
  }
  if (interrupting_writer >= 0) close(interrupting_writer);
  sigaction(SIGALRM, &before, nullptr);
  unlink(fifo.c_str());
  rmdir(folder);
}

void Set_Changed_At(const std::string& path, time_t seconds, int flags = 0) {
  const timespec times[2] = {{seconds, 0}, {seconds, 0}};
  ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, flags), 0) << path;
}

// The time is of the file that was opened: not of a link to it, nor of what its name leads to
// once the name is given to another file.
TEST(FileSource, ChangedAtIsOfFileOpened) {
  char folder[] = "/tmp/ostrevan_time_XXXXXX";
  ASSERT_NE(mkdtemp(folder), nullptr);
  const std::string opened = std::string(folder) + "/opened",
                    other = std::string(folder) + "/other";
  const std::string link = std::string(folder) + "/dates", new_link = link + ".new";
  for (const std::string& path : {opened, other})
    close(open(path.c_str(), O_CREAT | O_WRONLY, 0600));
  ASSERT_EQ(symlink("opened", link.c_str()), 0);
  ASSERT_EQ(symlink("other", new_link.c_str()), 0);
  Set_Changed_At(opened, 1778036521);
  Set_Changed_At(other, 1600000000);
  Set_Changed_At(link, 1577836800, AT_SYMLINK_NOFOLLOW);
  {
    FileSource source(link.c_str());
    ASSERT_TRUE(source.Is_Open());
    ASSERT_EQ(rename(new_link.c_str(), link.c_str()), 0);
    EXPECT_EQ(source.Changed_At(), 1778036521);
  }
  for (const std::string& path : {opened, other, link}) unlink(path.c_str());
  rmdir(folder);
}
#endif

}  // namespace
}  // namespace ostrevan::platform
