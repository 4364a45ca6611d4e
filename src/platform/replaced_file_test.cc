// A file replaced whole: its new text in place at once, with the old one's mode and links kept,
// or nothing changed and nothing left behind, whatever fails or comes between.
#include "platform/replaced_file.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#ifndef _WIN32
#include <fcntl.h>
#include <grp.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#endif

#ifdef OSTREVAN_TESTS_EMULATED
// qemu-user for i386 spins without end in the forked children of these cases: they run natively.
constexpr bool kForksHang = true;
#else
constexpr bool kForksHang = false;
#endif

namespace ostrevan::platform {
namespace {

namespace fs = std::filesystem;

// A folder of its own for each test, the current one while it lasts.
class InFolder {
 public:
  InFolder() : previous_(fs::current_path()) {
    folder_ = fs::temp_directory_path() /
              ("ostrevan_replaced_" + std::to_string(reinterpret_cast<std::uintptr_t>(this)) + "_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(folder_);
    fs::create_directories(folder_);
    fs::current_path(folder_);
  }
  ~InFolder() {
    fs::current_path(previous_);
    std::error_code ignored;
    fs::permissions(folder_, fs::perms::owner_all, ignored);
    fs::remove_all(folder_, ignored);
  }
  std::set<std::string> Names() const {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(".")) {
      names.insert(entry.path().filename().string());
    }
    return names;
  }

 private:
  fs::path previous_;
  fs::path folder_;
};

void Write_File(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

std::string Read_File(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::stringstream bytes;
  bytes << file.rdbuf();
  return bytes.str();
}

std::string Read_Old(ReplacedFile& file) {
  std::string bytes;
  char block[7];
  for (std::ptrdiff_t count; (count = file.Read(block, sizeof block)) > 0;)
    bytes.append(block, count);
  return bytes;
}

TEST(ReplacedFile, PutsTextInPlaceAtOnce) {
  InFolder folder;
  Write_File("dates", "A;1;2\n");
  {
    ReplacedFile file("dates");
    ASSERT_EQ(file.Failed(), ReplacedFile::Failure::kNone);
    EXPECT_EQ(Read_Old(file), "A;1;2\n");
    EXPECT_EQ(folder.Names().size(), 2u);
    ASSERT_TRUE(file.Write("A;1;2\nXX", 8));
    ASSERT_TRUE(file.Keep_First(6));
    ASSERT_TRUE(file.Write("B;3;4\n", 6));
    EXPECT_EQ(Read_File("dates"), "A;1;2\n");
    ASSERT_EQ(file.Replace(), ReplacedFile::Replacement::kDone);
  }
  EXPECT_EQ(Read_File("dates"), "A;1;2\nB;3;4\n");
  EXPECT_EQ(folder.Names(), std::set<std::string>{"dates"});
}

TEST(ReplacedFile, AbandonedLeavesNothing) {
  InFolder folder;
  for (const bool exists : {true, false}) {
    if (exists) Write_File("dates", "A;1;2\n");
    {
      ReplacedFile file("dates");
      ASSERT_EQ(file.Failed(), ReplacedFile::Failure::kNone);
      ASSERT_TRUE(file.Write("B;3;4\n", 6));
    }
    EXPECT_EQ(folder.Names(), exists ? std::set<std::string>{"dates"} : std::set<std::string>{});
    EXPECT_EQ(Read_File("dates"), exists ? "A;1;2\n" : "");
    fs::remove("dates");
  }
}

// Made where there was none, or changed meanwhile, as an editor or a sync client would: nothing
// replaced.
TEST(ReplacedFile, ReplacesNoChangedFile) {
  InFolder folder;
  for (const bool exists : {true, false}) {
    if (exists) Write_File("dates", "A;1;2\n");
    {
      ReplacedFile file("dates");
      ASSERT_TRUE(file.Write("B;3;4\n", 6));
      std::ofstream(std::string("dates"), std::ios::binary | std::ios::app) << "C;5;6\n";
      EXPECT_EQ(file.Replace(), ReplacedFile::Replacement::kChanged);
    }
    EXPECT_EQ(Read_File("dates"), exists ? "A;1;2\nC;5;6\n" : "C;5;6\n");
    EXPECT_EQ(folder.Names(), std::set<std::string>{"dates"});
    fs::remove("dates");
  }
#ifndef _WIN32
  // A file renamed over it, as editors save one, is another file, of the same size even.
  Write_File("dates", "A;1;2\n");
  {
    ReplacedFile file("dates");
    ASSERT_TRUE(file.Write("B;3;4\n", 6));
    Write_File("dates.saved", "X;9;9\n");
    fs::rename("dates.saved", "dates");
    EXPECT_EQ(file.Replace(), ReplacedFile::Replacement::kChanged);
  }
  EXPECT_EQ(Read_File("dates"), "X;9;9\n");
#endif
}

#ifndef _WIN32
mode_t Mode_Of(const std::string& path) {
  struct stat status;
  EXPECT_EQ(stat(path.c_str(), &status), 0) << path;
  return status.st_mode & 07777;
}

TEST(ReplacedFile, KeepsTheOldFilesMode) {
  InFolder folder;
  for (const mode_t mode : {0600, 0640, 0444, 0664}) {
    Write_File("dates", "A;1;2\n");
    chmod("dates", mode);
    {
      ReplacedFile file("dates");
      ASSERT_EQ(file.Failed(), ReplacedFile::Failure::kNone);
      // Until then the new file is the user's alone.
      for (const std::string& name : folder.Names()) {
        EXPECT_EQ(Mode_Of(name), name == "dates" ? mode : 0600u) << name;
      }
      ASSERT_TRUE(file.Write("B;3;4\n", 6));
      ASSERT_EQ(file.Replace(), ReplacedFile::Replacement::kDone);
    }
    EXPECT_EQ(Mode_Of("dates"), mode);
    EXPECT_EQ(Read_File("dates"), "B;3;4\n");
    fs::remove("dates");
  }
  const mode_t mask = umask(027);
  {
    ReplacedFile file("dates");
    ASSERT_TRUE(file.Write("B;3;4\n", 6));
    ASSERT_EQ(file.Replace(), ReplacedFile::Replacement::kDone);
  }
  umask(mask);
  EXPECT_EQ(Mode_Of("dates"), 0640u);
}

// A link stays a link: the file it leads to is replaced, beside itself.
TEST(ReplacedFile, ReplacesALinksTarget) {
  InFolder folder;
  fs::create_directory("Sync");
  Write_File("Sync/dates", "A;1;2\n");
  fs::create_symlink("Sync/dates", "dates");
  {
    ReplacedFile file("dates");
    ASSERT_EQ(file.Failed(), ReplacedFile::Failure::kNone);
    EXPECT_EQ(std::distance(fs::directory_iterator("Sync"), fs::directory_iterator()), 2);
    ASSERT_TRUE(file.Write("B;3;4\n", 6));
    ASSERT_EQ(file.Replace(), ReplacedFile::Replacement::kDone);
  }
  EXPECT_TRUE(fs::is_symlink("dates"));
  EXPECT_EQ(Read_File("Sync/dates"), "B;3;4\n");
  EXPECT_EQ(std::distance(fs::directory_iterator("Sync"), fs::directory_iterator()), 1);
  fs::remove("Sync/dates");
  EXPECT_EQ(ReplacedFile("dates").Failed(), ReplacedFile::Failure::kLinkToNothing);
}

TEST(ReplacedFile, RefusesNonFilesAtOnce) {
  InFolder folder;
  ASSERT_EQ(mkfifo("dates", 0600), 0);
  EXPECT_EQ(ReplacedFile("dates").Failed(), ReplacedFile::Failure::kNotRegular);
  fs::remove("dates");
  fs::create_directory("dates");
  EXPECT_EQ(ReplacedFile("dates").Failed(), ReplacedFile::Failure::kNotRegular);
  EXPECT_EQ(folder.Names(), std::set<std::string>{"dates"});
}

// As a user whom the modes bind: root runs it as nobody, in a child of its own.
TEST(ReplacedFile, TellsWhatSystemRefuses) {
  if (kForksHang) GTEST_SKIP() << "forked children, under an emulator";
  InFolder folder;
  Write_File("dates", "A;1;2\n");
  const bool as_root = geteuid() == 0;
  if (as_root && (chown(".", 65534, 65534) != 0 || chown("dates", 65534, 65534) != 0)) {
    GTEST_SKIP() << "root of a user namespace that maps no other user, whom the modes bind";
  }
  const pid_t child = as_root ? fork() : 0;
  ASSERT_GE(child, 0);
  if (child == 0) {
    if (as_root && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(2);
    chmod("dates", 0);
    bool told;
    {
      ReplacedFile unreadable("dates");
      told = unreadable.Failed() == ReplacedFile::Failure::kOpening &&
             unreadable.Error_Number() == EACCES;
    }
    chmod("dates", 0600);
    chmod(".", 0500);
    {
      ReplacedFile in_read_only_folder("dates");
      told = told && in_read_only_folder.Failed() == ReplacedFile::Failure::kMaking &&
             in_read_only_folder.Error_Number() == EACCES;
    }
    chmod(".", 0700);
    if (as_root) _exit(told ? 0 : 1);
    EXPECT_TRUE(told);
    return;
  }
  int status;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
}

// Standard input, output and error closed before: none of the files takes their numbers.
TEST(ReplacedFile, TakesNoStandardFd) {
  InFolder folder;
  Write_File("dates", "A;1;2\n");
  const int saved[3] = {dup(0), dup(1), dup(2)};
  for (const int descriptor : {0, 1, 2}) close(descriptor);
  bool free[3];
  {
    ReplacedFile file("dates");
    for (const int descriptor : {0, 1, 2}) free[descriptor] = fcntl(descriptor, F_GETFD) < 0;
    file.Write("B;3;4\n", 6);
    file.Replace();
  }
  for (const int descriptor : {0, 1, 2}) {
    dup2(saved[descriptor], descriptor);
    close(saved[descriptor]);
  }
  EXPECT_TRUE(free[0] && free[1] && free[2]);
  EXPECT_EQ(Read_File("dates"), "B;3;4\n");
}

// In a child of its own: a signal that ends the run removes the new file; a file size limit
// fails a write, rather than ending the run.
TEST(ReplacedFile, CleanAfterSignalOrLimit) {
  if (kForksHang) GTEST_SKIP() << "forked children, under an emulator";
  InFolder folder;
  Write_File("dates", "A;1;2\n");
  for (const int signal_number : {SIGTERM, SIGINT, SIGHUP}) {
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      ReplacedFile file("dates");
      file.Write("B;3;4\n", 6);
      raise(signal_number);
      _exit(0);
    }
    int status;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal_number) << status;
    EXPECT_EQ(folder.Names(), std::set<std::string>{"dates"});
  }
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    const rlimit limit{4, 4};
    setrlimit(RLIMIT_FSIZE, &limit);
    bool refused;
    {
      ReplacedFile file("dates");
      refused = !file.Write("B;3;4\n", 6) && errno == EFBIG;
    }
    _exit(refused ? 0 : 1);
  }
  int status;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  EXPECT_EQ(folder.Names(), std::set<std::string>{"dates"});
  EXPECT_EQ(Read_File("dates"), "A;1;2\n");
}

// Run by root for another user, as an administrator may: the file stays the user's. Run by a
// user of a group that shares the folder: the file stays the group's.
TEST(ReplacedFile, KeepsOwnerAndGroup) {
  if (kForksHang) GTEST_SKIP() << "forked children, under an emulator";
  if (geteuid() != 0) GTEST_SKIP() << "only root gives a file to another user, or a user groups";
  InFolder folder;
  Write_File("dates", "A;1;2\n");
  if (chown("dates", 1, 1) != 0) GTEST_SKIP() << "a user namespace that maps no other user";
  {
    ReplacedFile file("dates");
    file.Write("B;3;4\n", 6);
    ASSERT_EQ(file.Replace(), ReplacedFile::Replacement::kDone);
  }
  struct stat status;
  ASSERT_EQ(stat("dates", &status), 0);
  EXPECT_EQ(status.st_uid, 1u);
  EXPECT_EQ(status.st_gid, 1u);
  ASSERT_EQ(chown(".", 65534, 100) | chown("dates", 65534, 100) | chmod("dates", 02660), 0);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    const gid_t groups[] = {100};
    if (setgroups(1, groups) != 0 || setgid(65534) != 0 || setuid(65534) != 0) _exit(2);
    ReplacedFile file("dates");
    file.Write("C;5;6\n", 6);
    _exit(file.Replace() == ReplacedFile::Replacement::kDone ? 0 : 1);
  }
  int child_status;
  ASSERT_EQ(waitpid(child, &child_status, 0), child);
  EXPECT_TRUE(WIFEXITED(child_status) && WEXITSTATUS(child_status) == 0) << child_status;
  ASSERT_EQ(stat("dates", &status), 0);
  EXPECT_EQ(status.st_uid, 65534u);
  EXPECT_EQ(status.st_gid, 100u);
  EXPECT_EQ(status.st_mode & 07777, 02660u);
  EXPECT_EQ(Read_File("dates"), "C;5;6\n");
}
#endif

}  // namespace
}  // namespace ostrevan::platform
