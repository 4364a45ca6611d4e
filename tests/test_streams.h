// In-memory stand-ins for files and standard output, for tests that feed the reader and the
// page exact bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/text_input.h"
#include "platform/text_output.h"
#include "report/entry_lines.h"

namespace ostrevan::testing {

// Serves `bytes` at most `piece_size` at a time; with `fail_at`, a read error follows once that
// many bytes have been served, and comes at once for a read from that offset on.
class MemorySource final : public platform::ByteSource {
 public:
  static constexpr std::size_t kNever = static_cast<std::size_t>(-1);
  explicit MemorySource(std::string bytes, std::size_t piece_size = kNever,
                        std::size_t fail_at = kNever)
      : bytes_(std::move(bytes)), piece_size_(piece_size), fail_at_(fail_at) {}

  std::ptrdiff_t Read(char* buffer, std::size_t size) override;
  // Reads at an offset obey the same piece size and read error.
  bool Reads_At_Offsets() const override { return true; }
  std::ptrdiff_t Read_At(std::uint64_t offset, char* buffer, std::size_t size) override;

 private:
  std::string bytes_;
  std::size_t piece_size_;
  std::size_t fail_at_;
  std::size_t served_ = 0;
};

// Collects what is written; with `capacity`, fails like a full disk past that many bytes.
class StringSink final : public platform::ByteSink {
 public:
  static constexpr std::size_t kUnlimited = static_cast<std::size_t>(-1);
  explicit StringSink(std::size_t capacity = kUnlimited) : capacity_(capacity) {}

  bool Write(const char* data, std::size_t size) override;
  const std::string& bytes() const { return bytes_; }

 private:
  std::size_t capacity_;
  std::string bytes_;
};

// The whole page for the reminder file `dates` on the given day, the file read `piece_size` bytes
// at a time, and a large one as `plan` says.
std::string Page_For(const std::string& dates, int year, int month, int day,
                     platform::LineEnd line_end = platform::LineEnd::kLineFeed,
                     std::size_t piece_size = MemorySource::kNever,
                     const report::ReadingPlan& plan = report::ReadingPlan::For_This_Machine());

}  // namespace ostrevan::testing
