// In-memory byte sources and sinks for the tests.
#include "test_streams.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>

#include "report/report.h"

namespace ostrevan::testing {

std::ptrdiff_t MemorySource::Read(char* buffer, std::size_t size) {
  if (served_ >= fail_at_) return -1;
  const std::size_t count =
      std::min({size, piece_size_, bytes_.size() - served_, fail_at_ - served_});
  std::memcpy(buffer, bytes_.data() + served_, count);
  served_ += count;
  return static_cast<std::ptrdiff_t>(count);
}

std::ptrdiff_t MemorySource::Read_At(std::uint64_t offset, char* buffer, std::size_t size) {
  if (offset >= fail_at_) return -1;
  if (offset >= bytes_.size()) return 0;
  const std::size_t count =
      std::min({size, piece_size_, static_cast<std::size_t>(bytes_.size() - offset),
                static_cast<std::size_t>(fail_at_ - offset)});
  std::memcpy(buffer, bytes_.data() + offset, count);
  return static_cast<std::ptrdiff_t>(count);
}

bool StringSink::Write(const char* data, std::size_t size) {
  if (size > capacity_ - bytes_.size()) {
    errno = ENOSPC;
    return false;
  }
  bytes_.append(data, size);
  return true;
}

std::string Page_For(const std::string& dates, int year, int month, int day,
                     platform::LineEnd line_end, std::size_t piece_size,
                     const report::ReadingPlan& plan) {
  StringSink sink;
  platform::TextOutput page(sink, line_end);
  const platform::date today{static_cast<std::int16_t>(year), static_cast<std::int8_t>(day),
                             static_cast<std::int8_t>(month)};
  report::Write_Reminder_Page(today, std::make_unique<MemorySource>(dates, piece_size), page, plan);
  page.Flush();
  return sink.bytes();
}

}  // namespace ostrevan::testing
