// Preloaded into a run of the program, makes the system calls fail that no device fails on
// demand, as the environment asks:
//   OSTREVAN_FAIL_OPEN=NAME:ERRNO    opening the file NAME fails with that errno (EIO ...);
//   OSTREVAN_INTERRUPT_OPEN=NAME     the first opening of NAME fails with EINTR, as if a signal
//                                    came;
//   OSTREVAN_FAIL_CLOSE=ERRNO        closing standard output closes it, then fails so;
//   OSTREVAN_SHORT_WRITES=N          each write to standard output takes at most N bytes;
//   OSTREVAN_INTERRUPT_READS=1       every other read fails with EINTR, as if a signal came.
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/types.h>
#include <unistd.h>

#include <cerrno>
#include <cstdarg>
#include <cstdlib>
#include <cstring>

#include "error_names.h"

namespace {

template <typename Function>
Function* Next(const char* name) {
  return reinterpret_cast<Function*>(dlsym(RTLD_NEXT, name));
}

int Error_In(const char* variable) {
  const char* const name = std::getenv(variable);
  return name != nullptr ? ostrevan::testing::Error_Named(name, std::strlen(name)) : 0;
}

// The errno with which opening `path` is to fail, or 0.
int Open_Error_For(const char* path) {
  const char* const fail = std::getenv("OSTREVAN_FAIL_OPEN");
  if (fail == nullptr) return 0;
  const char* const colon = std::strchr(fail, ':');
  if (colon == nullptr || std::strlen(path) != static_cast<std::size_t>(colon - fail) ||
      std::strncmp(path, fail, colon - fail) != 0) {
    return 0;
  }
  return ostrevan::testing::Error_Named(colon + 1, std::strlen(colon + 1));
}

// Whether opening `path` is the one to be interrupted, which only the first opening of it is.
bool Interrupts_Open_Of(const char* path) {
  static bool interrupted = false;
  const char* const name = std::getenv("OSTREVAN_INTERRUPT_OPEN");
  if (interrupted || name == nullptr || std::strcmp(name, path) != 0) return false;
  interrupted = true;
  return true;
}

template <typename Open>
int Open_Or_Fail(const char* name, const char* path, int flags, va_list arguments) {
  if (const int error = Open_Error_For(path)) {
    errno = error;
    return -1;
  }
  if (Interrupts_Open_Of(path)) {
    errno = EINTR;
    return -1;
  }
  const mode_t mode = (flags & O_CREAT) != 0 ? va_arg(arguments, mode_t) : 0;
  return Next<Open>(name)(path, flags, mode);
}

}  // namespace

extern "C" {

int open(const char* path, int flags, ...) {
  va_list arguments;
  va_start(arguments, flags);
  const int descriptor = Open_Or_Fail<int(const char*, int, ...)>("open", path, flags, arguments);
  va_end(arguments);
  return descriptor;
}

int open64(const char* path, int flags, ...) {
  va_list arguments;
  va_start(arguments, flags);
  const int descriptor = Open_Or_Fail<int(const char*, int, ...)>("open64", path, flags, arguments);
  va_end(arguments);
  return descriptor;
}

int close(int descriptor) {
  const int result = Next<int(int)>("close")(descriptor);
  const int error = descriptor == STDOUT_FILENO ? Error_In("OSTREVAN_FAIL_CLOSE") : 0;
  if (result != 0 || error == 0) return result;
  errno = error;
  return -1;
}

ssize_t write(int descriptor, const void* data, std::size_t size) {
  const char* const most = std::getenv("OSTREVAN_SHORT_WRITES");
  if (descriptor == STDOUT_FILENO && most != nullptr) {
    const std::size_t limit = std::strtoul(most, nullptr, 10);
    if (size > limit) size = limit;
  }
  return Next<ssize_t(int, const void*, std::size_t)>("write")(descriptor, data, size);
}

ssize_t read(int descriptor, void* buffer, std::size_t size) {
  static bool interrupt_next = true;
  if (std::getenv("OSTREVAN_INTERRUPT_READS") != nullptr) {
    interrupt_next = !interrupt_next;
    if (!interrupt_next) {
      errno = EINTR;
      return -1;
    }
  }
  return Next<ssize_t(int, void*, std::size_t)>("read")(descriptor, buffer, size);
}

}  // extern "C"
