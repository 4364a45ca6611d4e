// Preloaded into a run of the program, makes one call of malloc, calloc or realloc fail: the one
// whose number, counted from 1, OSTREVAN_FAIL_ALLOCATION gives. Once it has failed one, it makes
// the file that OSTREVAN_FAILED_ALLOCATION_MARK names, so that a test can tell a run that made
// fewer allocations than that.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstdlib>

extern "C" {
void* __libc_malloc(std::size_t size);
void* __libc_calloc(std::size_t count, std::size_t size);
void* __libc_realloc(void* memory, std::size_t size);
}

namespace {

long calls_before_failing = -1;  // -1 until the environment has been read
bool failed_one = false;

bool Fails_Now() {
  if (calls_before_failing < 0) {
    const char* const number = std::getenv("OSTREVAN_FAIL_ALLOCATION");
    calls_before_failing = number != nullptr ? std::atol(number) : 0;
  }
  if (failed_one || --calls_before_failing != 0) return false;
  failed_one = true;
  if (const char* const mark = std::getenv("OSTREVAN_FAILED_ALLOCATION_MARK")) {
    const int file = open(mark, O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    if (file >= 0) close(file);
  }
  errno = ENOMEM;
  return true;
}

}  // namespace

extern "C" {

void* malloc(std::size_t size) {
  return Fails_Now() ? nullptr : __libc_malloc(size);
}

void* calloc(std::size_t count, std::size_t size) {
  return Fails_Now() ? nullptr : __libc_calloc(count, size);
}

void* realloc(void* memory, std::size_t size) {
  return Fails_Now() ? nullptr : __libc_realloc(memory, size);
}

}  // extern "C"
