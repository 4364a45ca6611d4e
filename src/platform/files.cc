// Files opened by name, for reading or only to be there.
#include "platform/files.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

namespace ostrevan::platform {

namespace {

#ifdef _WIN32
int Open_For_Reading(const char* path) {
  return _open(path, _O_RDONLY | _O_BINARY);
}
#else
// Opens `path` with `flags`, again where a signal interrupted the opening.
int Open_Retrying(const char* path, int flags) {
  int descriptor;
  do {
    descriptor = open(path, flags);
  } while (descriptor < 0 && errno == EINTR);
  return descriptor;
}

int Open_For_Reading(const char* path) {
  return Open_Retrying(path, O_RDONLY | O_CLOEXEC);
}
#endif

}  // namespace

FileSource::FileSource(const char* path) : descriptor_(Open_For_Reading(path)) {
  if (descriptor_ < 0) open_error_ = errno;
}

#ifdef _WIN32
FileSource::~FileSource() {
  if (Is_Open()) _close(descriptor_);
}

std::ptrdiff_t FileSource::Read(char* buffer, std::size_t size) {
  return _read(descriptor_, buffer, static_cast<unsigned>(std::min<std::size_t>(size, INT_MAX)));
}

std::optional<std::int64_t> FileSource::Changed_At() const {
  struct _stat64 status;
  if (!Is_Open() || _fstat64(descriptor_, &status) != 0) return std::nullopt;
  return static_cast<std::int64_t>(status.st_mtime);
}

int Open_And_Keep(const char* path) {
  return _open(path, _O_RDONLY) >= 0 ? 0 : errno;
}

bool Exists(const char* path) {
  return _access(path, 0) == 0;
}

// Windows' folders hold no symbolic links that this would need to tell from their targets.
bool Name_Is_Taken(const char* path) {
  return Exists(path);
}
#else
FileSource::~FileSource() {
  if (Is_Open()) close(descriptor_);
}

std::ptrdiff_t FileSource::Read(char* buffer, std::size_t size) {
  ssize_t count;
  do {
    count = read(descriptor_, buffer, std::min<std::size_t>(size, SSIZE_MAX));
  } while (count < 0 && errno == EINTR);
  return count;
}

std::optional<std::int64_t> FileSource::Changed_At() const {
  struct stat status;
  if (!Is_Open() || fstat(descriptor_, &status) != 0) return std::nullopt;
  return static_cast<std::int64_t>(status.st_mtime);
}

int Open_And_Keep(const char* path) {
  // Opening a FIFO for reading would otherwise wait until some process opens it for writing.
  return Open_Retrying(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC) >= 0 ? 0 : errno;
}

bool Exists(const char* path) {
  return access(path, F_OK) == 0;
}

bool Name_Is_Taken(const char* path) {
  struct stat status;
  return lstat(path, &status) == 0;
}
#endif

bool Says_Absent(int open_error) {
  switch (open_error) {
    case ENOENT:
    case ENOTDIR:
    case EACCES:
    case ELOOP:
    case ENAMETOOLONG:
      return true;
    default:
      return false;
  }
}

}  // namespace ostrevan::platform
