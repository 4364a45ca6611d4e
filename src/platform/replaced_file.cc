// The new file beside the old one, written, synced, given the old one's mode, renamed over it.
#include "platform/replaced_file.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <iterator>

#ifdef _WIN32
#include <io.h>
#include <process.h>
#include <windows.h>
#else
#include <unistd.h>
#endif

#include "platform/descriptor_io.h"

namespace ostrevan::platform {

namespace {

constexpr std::size_t kMostPath = 4096;
constexpr int kMostTries = 100;

// One file is replaced at a time: its names, and what is known of the old one, live here, where a
// signal's handler can reach them.
struct Names {
  char target[kMostPath];     // the old file's, a link's target where the name is a link
  char made[kMostPath + 64];  // the new file's
  char folder[kMostPath];
};
Names names;

struct OldState {
  bool exists = false;
  unsigned long long device = 0, inode = 0, size = 0;
  long long changed_seconds = 0, changed_nanoseconds = 0;
  unsigned mode = 0;
  long long owner = -1, group = -1;
};
OldState old_state;

// Set while a new file is there to be removed.
volatile std::sig_atomic_t made_exists = 0;

// The folder of `path`, and its last part.
void Split_Path(const char* path, char (&folder)[kMostPath], const char*& base) {
  const char* const slash = std::strrchr(path, '/');
#ifdef _WIN32
  const char* const backslash = std::strrchr(path, '\\');
  const char* const last = std::max(slash, backslash);
#else
  const char* const last = slash;
#endif
  if (last == nullptr) {
    std::snprintf(folder, sizeof folder, ".");
    base = path;
  } else {
    std::snprintf(folder, sizeof folder, "%.*s", static_cast<int>(last - path + 1), path);
    base = last + 1;
  }
}

#ifdef _WIN32
int Open_Old(const char* path) {
  return _open(path, _O_RDONLY | _O_BINARY);
}

int Make_New(const char* path, bool) {
  return _open(path, _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY, _S_IREAD | _S_IWRITE);
}

int close(int descriptor) {
  return _close(descriptor);
}

int unlink(const char* path) {
  return _unlink(path);
}

int Process_Id() {
  return _getpid();
}

void Hold_Signals() {}
void Release_Signals() {}
#else
// Standard input, output and error keep their numbers for what they are, even when one was
// closed before the run: a descriptor of the run's own files moves past them.
int Past_Standard_Descriptors(int descriptor) {
  if (descriptor < 0 || descriptor > STDERR_FILENO) return descriptor;
  const int moved = fcntl(descriptor, F_DUPFD_CLOEXEC, STDERR_FILENO + 1);
  const int error = errno;
  close(descriptor);
  errno = error;
  return moved;
}

int Open_Retrying(const char* path, int flags, mode_t mode = 0) {
  int descriptor;
  do {
    descriptor = open(path, flags, mode);
  } while (descriptor < 0 && errno == EINTR);
  return Past_Standard_Descriptors(descriptor);
}

// Not waiting for a FIFO's writer: it is found out, and refused, at once.
int Open_Old(const char* path) {
  return Open_Retrying(path, O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
}

// The new file is the user's alone until it takes the old one's mode.
int Make_New(const char* path, bool private_first) {
  return Open_Retrying(path, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY,
                       private_first ? 0600 : 0666);
}

int Process_Id() {
  return static_cast<int>(getpid());
}

constexpr int kEndingSignals[] = {SIGHUP, SIGINT, SIGQUIT, SIGTERM};
struct sigaction held_actions[sizeof kEndingSignals / sizeof kEndingSignals[0]];
struct sigaction held_size_action;

// Removes the new file, then ends the run as the signal would have.
void Remove_And_End(int signal_number) {
  if (made_exists) unlink(names.made);
  raise(signal_number);
}

// A signal that ends the run removes the new file first; one that a parent set to be ignored
// stays so. A write past the file size limit fails, rather than ending the run.
void Hold_Signals() {
  struct sigaction removing = {};
  removing.sa_handler = Remove_And_End;
  removing.sa_flags = SA_RESETHAND | SA_NODEFER;
  sigemptyset(&removing.sa_mask);
  for (std::size_t i = 0; i < std::size(kEndingSignals); ++i) {
    sigaction(kEndingSignals[i], nullptr, &held_actions[i]);
    if (held_actions[i].sa_handler != SIG_IGN) sigaction(kEndingSignals[i], &removing, nullptr);
  }
  struct sigaction ignoring = {};
  ignoring.sa_handler = SIG_IGN;
  sigemptyset(&ignoring.sa_mask);
  sigaction(SIGXFSZ, &ignoring, &held_size_action);
}

void Release_Signals() {
  for (std::size_t i = 0; i < std::size(kEndingSignals); ++i) {
    sigaction(kEndingSignals[i], &held_actions[i], nullptr);
  }
  sigaction(SIGXFSZ, &held_size_action, nullptr);
}
#endif

// The state of the file named `path` now, or of the one open as `descriptor`.
bool State_Of(int descriptor, const char* path, OldState& state) {
#ifdef _WIN32
  struct _stat64 status;
  if ((path != nullptr ? _stat64(path, &status) : _fstat64(descriptor, &status)) != 0) return false;
  state.changed_seconds = status.st_mtime;
#else
  struct stat status;
  if ((path != nullptr ? stat(path, &status) : fstat(descriptor, &status)) != 0) return false;
  state.changed_seconds = status.st_mtim.tv_sec;
  state.changed_nanoseconds = status.st_mtim.tv_nsec;
  state.owner = status.st_uid;
  state.group = status.st_gid;
  state.device = static_cast<unsigned long long>(status.st_dev);
  state.inode = status.st_ino;
#endif
  // Windows tells no inode, and a descriptor's device as its number: its time and size tell.
  state.exists = true;
  state.size = static_cast<unsigned long long>(status.st_size);
  state.mode = (status.st_mode & S_IFMT) == S_IFREG ? static_cast<unsigned>(status.st_mode) : 0;
  return true;
}

// Where the file of `path` is: a link's target, so that a new file replaces it and not the link.
// False where the name is a link that leads to no file.
bool Find_Target(const char* path) {
#ifdef _WIN32
  std::snprintf(names.target, sizeof names.target, "%s", path);
  return true;
#else
  struct stat status;
  if (lstat(path, &status) != 0 || !S_ISLNK(status.st_mode)) {
    std::snprintf(names.target, sizeof names.target, "%s", path);
    return true;
  }
  char resolved[PATH_MAX];
  if (realpath(path, resolved) == nullptr) return false;
  std::snprintf(names.target, sizeof names.target, "%s", resolved);
  return true;
#endif
}

}  // namespace

ReplacedFile::ReplacedFile(const char* path) {
  old_state = OldState();
  if (!Find_Target(path)) {
    failure_ = errno == ENOENT ? Failure::kLinkToNothing : Failure::kOpening;
    error_number_ = errno;
    return;
  }
  old_descriptor_ = Open_Old(names.target);
  if (old_descriptor_ < 0 && errno != ENOENT) {
    failure_ = Failure::kOpening;
    error_number_ = errno;
    return;
  }
  if (old_descriptor_ >= 0 &&
      (!State_Of(old_descriptor_, nullptr, old_state) || old_state.mode == 0)) {
    failure_ = Failure::kNotRegular;
    return;
  }
  // Before the new file is there, so that no signal can come between it and its removal.
  Hold_Signals();
  const char* base;
  Split_Path(names.target, names.folder, base);
  const std::size_t folder_length = base - names.target;
  for (int attempt = 0; attempt < kMostTries; ++attempt) {
    char suffix[32] = "";
    if (attempt > 0) std::snprintf(suffix, sizeof suffix, "-%d", attempt);
    const int length =
        std::snprintf(names.made, sizeof names.made, "%.*s.%s.import-%d%s~",
                      static_cast<int>(folder_length), names.target, base, Process_Id(), suffix);
    if (length < 0 || static_cast<std::size_t>(length) >= sizeof names.made) {
      errno = ENAMETOOLONG;
      break;
    }
    new_descriptor_ = Make_New(names.made, old_state.exists);
    if (new_descriptor_ >= 0 || errno != EEXIST) break;
  }
  if (new_descriptor_ < 0) {
    failure_ = Failure::kMaking;
    error_number_ = errno;
    Release_Signals();
    return;
  }
  made_exists = 1;
}

ReplacedFile::~ReplacedFile() {
  if (old_descriptor_ >= 0) close(old_descriptor_);
  if (new_descriptor_ >= 0) close(new_descriptor_);
  if (made_exists) {
    unlink(names.made);
    made_exists = 0;
  }
  if (failure_ == Failure::kNone) Release_Signals();
}

std::ptrdiff_t ReplacedFile::Read(char* buffer, std::size_t size) {
  return old_descriptor_ < 0 ? 0 : Read_Some(old_descriptor_, buffer, size);
}

bool ReplacedFile::Write(const char* data, std::size_t size) {
  return Write_All(new_descriptor_, data, size);
}

bool ReplacedFile::Keep_First(std::uint64_t size) {
#ifdef _WIN32
  if (_chsize_s(new_descriptor_, static_cast<long long>(size)) != 0) return false;
  return _lseeki64(new_descriptor_, static_cast<long long>(size), SEEK_SET) >= 0;
#else
  if (ftruncate(new_descriptor_, static_cast<off_t>(size)) != 0) return false;
  return lseek(new_descriptor_, static_cast<off_t>(size), SEEK_SET) >= 0;
#endif
}

bool ReplacedFile::Old_Is_As_Opened() const {
  OldState now;
  if (!State_Of(-1, names.target, now)) return !old_state.exists && errno == ENOENT;
  return old_state.exists && now.device == old_state.device && now.inode == old_state.inode &&
         now.size == old_state.size && now.changed_seconds == old_state.changed_seconds &&
         now.changed_nanoseconds == old_state.changed_nanoseconds;
}

ReplacedFile::Replacement ReplacedFile::Replace() {
  if (!Old_Is_As_Opened()) return Replacement::kChanged;
  // All of it has been read; Windows renames nothing over a file that is open.
  if (old_descriptor_ >= 0) {
    close(old_descriptor_);
    old_descriptor_ = -1;
  }
#ifdef _WIN32
  if (_commit(new_descriptor_) != 0) return Replacement::kFailed;
  const int closed = close(new_descriptor_);
  new_descriptor_ = -1;
  if (closed != 0) return Replacement::kFailed;
  if (old_state.exists && (old_state.mode & _S_IWRITE) == 0) _chmod(names.made, _S_IREAD);
  if (!MoveFileExA(names.made, names.target, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    errno = GetLastError() == ERROR_ACCESS_DENIED ? EACCES : EIO;
    return Replacement::kFailed;
  }
#else
  if (old_state.exists) {
    // The owner where root runs it for another user; the group where the user is in it, as a
    // folder that a group shares has it. Then the mode, which a change of owner may clear.
    const bool root = geteuid() == 0;
    if (fchown(new_descriptor_, root ? static_cast<uid_t>(old_state.owner) : static_cast<uid_t>(-1),
               static_cast<gid_t>(old_state.group)) != 0 &&
        root) {
      return Replacement::kFailed;
    }
    if (fchmod(new_descriptor_, old_state.mode & 07777) != 0) return Replacement::kFailed;
  }
  if (fsync(new_descriptor_) != 0) return Replacement::kFailed;
  const int closed = close(new_descriptor_);
  new_descriptor_ = -1;
  if (closed != 0) return Replacement::kFailed;
  if (rename(names.made, names.target) != 0) return Replacement::kFailed;
#endif
  made_exists = 0;
#ifndef _WIN32
  // The new name made lasting too, where the folder can be synced.
  if (const int folder = Open_Retrying(names.folder, O_RDONLY | O_CLOEXEC | O_DIRECTORY);
      folder >= 0) {
    fsync(folder);
    close(folder);
  }
#endif
  return Replacement::kDone;
}

}  // namespace ostrevan::platform
