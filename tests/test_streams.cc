// In-memory byte sources and sinks for the tests.
#include "test_streams.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "report/report.h"

#ifndef _WIN32
#include <fcntl.h>
#include <unistd.h>
#endif

namespace ostrevan::testing {

// Runs the page on bytes held in memory and catches what it writes, with read and write failures
// on demand. In Run_Page a MemorySource feeds report::Write_Reminder_Page, whose text passes
// through the guarded buffer of a BufferedOutput into a StringSink, while a DiagnosticsLog gathers
// the messages. PipeInPlaceOf works on a real descriptor instead, swapping in a pipe and later
// putting the saved descriptor back.
std::ptrdiff_t MemorySource::Read(char* buffer, std::size_t size) {
  if (served_ >= fail_at_) {
    errno = EIO;
    return -1;
  }
  // The smallest limit wins. Ten bytes in pieces of 4 with fail_at_ 6 give reads of 4 and 2, then
  // EIO; without fail_at_ they give 4, 4, 2 and then 0, the end of the file.
  const std::size_t count =
      std::min({size, piece_size_, bytes_.size() - served_, fail_at_ - served_});
  std::memcpy(buffer, bytes_.data() + served_, count);
  served_ += count;
  return static_cast<std::ptrdiff_t>(count);
}

std::ptrdiff_t EndlessSource::Read(char* buffer, std::size_t size) {
  const std::size_t from_prefix =
      served_ < prefix_.size() ? std::min(size, static_cast<std::size_t>(prefix_.size() - served_))
                               : 0;
  std::memcpy(buffer, prefix_.data() + served_, from_prefix);
  std::memset(buffer + from_prefix, filler_, size - from_prefix);
  served_ += size;
  return static_cast<std::ptrdiff_t>(size);
}

bool StringSink::Write(const char* data, std::size_t size) {
  if (failed_) ++writes_after_failing_;
  // No more than the room is ever appended, so this cannot wrap below zero. With a capacity of 10,
  // two writes of 6 store 6 and 4 bytes, and the second fails.
  const std::size_t room = capacity_ - bytes_.size();
  bytes_.append(data, std::min(size, room));
  write_ends_.push_back(bytes_.size());
  if (size > room) {
    failed_ = true;
    errno = ENOSPC;
    return false;
  }
  return true;
}

BufferedOutput::BufferedOutput(platform::ByteSink& sink, shared::LineEnd line_end,
                               std::size_t buffer_size)
    : memory_(buffer_size + kGuardBytes, kGuard),
      buffer_size_(buffer_size),
      output_(sink, std::span<char>(memory_.data(), buffer_size), line_end) {}

BufferedOutput::~BufferedOutput() {
  if (std::any_of(memory_.begin() + static_cast<std::ptrdiff_t>(buffer_size_), memory_.end(),
                  [](char c) { return c != kGuard; })) {
    std::fprintf(stderr, "the page was written past the end of its buffer of %zu bytes\n",
                 buffer_size_);
    std::abort();
  }
}

void DiagnosticsLog::Tell(std::string_view message) {
  lines_.push_back("ostrevan: " + std::string(message));
}

#ifndef _WIN32
PipeInPlaceOf::PipeInPlaceOf(int descriptor) : descriptor_(descriptor) {
  if (pipe(ends_) != 0) {
    std::perror("pipe");
    std::abort();
  }
  // The copy keeps the original open while the pipe takes its number. Closing ends_[1] then leaves
  // descriptor_ as the write end, so restoring it is enough to end the pipe.
  saved_ = dup(descriptor_);
  dup2(ends_[1], descriptor_);
  close(ends_[1]);
}

PipeInPlaceOf::~PipeInPlaceOf() {
  dup2(saved_, descriptor_);
  close(saved_);
  Close_Reader();
}

void PipeInPlaceOf::Make_Non_Blocking() {
  fcntl(descriptor_, F_SETFL, O_NONBLOCK);
}

void PipeInPlaceOf::Close_Reader() {
  if (ends_[0] >= 0) close(ends_[0]);
  ends_[0] = -1;
}

std::string PipeInPlaceOf::Written() {
  // This must come before the reading: while the write end is open, read would wait for more
  // instead of returning 0.
  dup2(saved_, descriptor_);
  std::string all;
  char buffer[4096];
  for (ssize_t count; (count = read(ends_[0], buffer, sizeof buffer)) > 0;) {
    all.append(buffer, static_cast<std::size_t>(count));
  }
  return all;
}
#endif

PageRun Run_Page(const std::string& dates, int year, int month, int day, shared::LineEnd line_end,
                 std::size_t piece_size, std::size_t buffer_size) {
  StringSink sink;
  DiagnosticsLog log;
  BufferedOutput page(sink, line_end, buffer_size);
  const platform::date today{static_cast<std::int16_t>(year), static_cast<std::int8_t>(day),
                             static_cast<std::int8_t>(month)};
  MemorySource source(dates, piece_size);
  const bool whole = report::Write_Reminder_Page(today, &source, *page, log);
  // Flushed even when the page failed, so that the sink holds whatever was written up to then.
  const bool written = page->Flush();
  return {sink.bytes(), log.lines(), whole && written};
}

std::string Page_For(const std::string& dates, int year, int month, int day,
                     shared::LineEnd line_end, std::size_t piece_size) {
  return Run_Page(dates, year, month, day, line_end, piece_size).page;
}

}  // namespace ostrevan::testing
