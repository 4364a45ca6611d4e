// In-memory stand-ins for files and standard output, for tests that feed the reader and the
// page exact bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/diagnostics.h"
#include "platform/files.h"
#include "platform/standard_output.h"
#include "reminder_file/reminder_file.h"
#include "report/usual_run.h"
#include "shared/text_output.h"

namespace ostrevan::testing {

// Serves `bytes` at most `piece_size` at a time; with `fail_at`, a read error follows once that
// many bytes have been served.
class MemorySource final : public platform::ByteSource {
 public:
  static constexpr std::size_t kNever = static_cast<std::size_t>(-1);
  explicit MemorySource(std::string bytes, std::size_t piece_size = kNever,
                        std::size_t fail_at = kNever)
      : bytes_(std::move(bytes)), piece_size_(piece_size), fail_at_(fail_at) {}

  std::ptrdiff_t Read(char* buffer, std::size_t size) override;

 private:
  std::string bytes_;
  std::size_t piece_size_;
  std::size_t fail_at_;
  std::size_t served_ = 0;
};

// Serves `prefix`, then `filler` without end, as /dev/zero or an endless pipe would; counts what
// it has served.
class EndlessSource final : public platform::ByteSource {
 public:
  EndlessSource(std::string prefix, char filler) : prefix_(std::move(prefix)), filler_(filler) {}

  std::ptrdiff_t Read(char* buffer, std::size_t size) override;
  std::uint64_t Served() const { return served_; }

 private:
  std::string prefix_;
  char filler_;
  std::uint64_t served_ = 0;
};

// Collects what is written; with `capacity`, fails like a full disk past that many bytes, having
// taken the part of the write that still fitted, as a file does. Counts the writes it is asked
// for after that, and keeps where each write it took ended.
class StringSink final : public platform::ByteSink {
 public:
  static constexpr std::size_t kUnlimited = static_cast<std::size_t>(-1);
  explicit StringSink(std::size_t capacity = kUnlimited) : capacity_(capacity) {}

  bool Write(const char* data, std::size_t size) override;
  const std::string& bytes() const { return bytes_; }
  int Writes_After_Failing() const { return writes_after_failing_; }
  const std::vector<std::size_t>& Write_Ends() const { return write_ends_; }

 private:
  std::size_t capacity_;
  std::string bytes_;
  std::vector<std::size_t> write_ends_;
  bool failed_ = false;
  int writes_after_failing_ = 0;
};

// Keeps the lines told, each as standard error would show it.
class DiagnosticsLog final : public platform::Diagnostics {
 public:
  void Tell(std::string_view message) override;
  const std::vector<std::string>& lines() const { return lines_; }

 private:
  std::vector<std::string> lines_;
};

// A TextOutput writing into `sink` through a buffer of its own of `buffer_size` bytes. Guard
// bytes follow the buffer, and a write past its end, which no page may hide, aborts the test
// when they are found changed.
class BufferedOutput {
 public:
  explicit BufferedOutput(platform::ByteSink& sink,
                          shared::LineEnd line_end = shared::LineEnd::kLineFeed,
                          std::size_t buffer_size = shared::TextOutput::kDefaultBufferSize);
  BufferedOutput(const BufferedOutput&) = delete;
  BufferedOutput& operator=(const BufferedOutput&) = delete;
  ~BufferedOutput();
  shared::TextOutput& operator*() { return output_; }
  shared::TextOutput* operator->() { return &output_; }

 private:
  static constexpr std::size_t kGuardBytes = 256;
  static constexpr char kGuard = '\x5a';
  std::vector<char> memory_;
  const std::size_t buffer_size_;
  shared::TextOutput output_;
};

#ifndef _WIN32
// A pipe in place of `descriptor` (standard output or standard error) for as long as it lives, so
// that what the program's own writes to it do can be seen.
class PipeInPlaceOf {
 public:
  explicit PipeInPlaceOf(int descriptor);
  PipeInPlaceOf(const PipeInPlaceOf&) = delete;
  PipeInPlaceOf& operator=(const PipeInPlaceOf&) = delete;
  ~PipeInPlaceOf();
  // Writes then fail with EAGAIN where a blocking write would wait for the reader.
  void Make_Non_Blocking();
  // Writes then fail with EPIPE, and raise SIGPIPE.
  void Close_Reader();
  // Puts the descriptor back, so that the pipe ends after what was written, and returns that,
  // up to the 64 KiB a pipe holds.
  std::string Written();

 private:
  int descriptor_;
  int ends_[2] = {-1, -1};
  int saved_ = -1;
};
#endif

// A whole run of the page for the reminder file `dates` on the given day, the file read
// `piece_size` bytes at a time, the page written through a buffer of `buffer_size` bytes.
struct PageRun {
  std::string page;
  std::vector<std::string> told;  // the lines for standard error
  bool whole;                     // the page was written whole
};
PageRun Run_Page(const std::string& dates, int year, int month, int day,
                 shared::LineEnd line_end = shared::LineEnd::kLineFeed,
                 std::size_t piece_size = MemorySource::kNever,
                 std::size_t buffer_size = shared::TextOutput::kDefaultBufferSize);

// Just the page of Run_Page.
std::string Page_For(const std::string& dates, int year, int month, int day,
                     shared::LineEnd line_end = shared::LineEnd::kLineFeed,
                     std::size_t piece_size = MemorySource::kNever);

// Reads every entry of `file` as the page does, handing each to `keep`: the usual records ahead
// the quick way, in runs of at most `run_length`, and the others rule by rule.
template <typename Keep>
void Read_Every_Entry(reminder_file::ReminderFile& file, Keep keep,
                      std::size_t run_length = MemorySource::kNever) {
  for (;;) {
    std::size_t in_run = 0;
    const std::size_t taken =
        report::Read_Usual_Records(file.Text_Ahead(), [&](const reminder_file::Entry& entry) {
          keep(entry);
          return ++in_run < run_length;
        });
    file.Take(taken);
    if (taken != 0) continue;
    const std::optional<reminder_file::Entry> entry = file.Read_Entry();
    if (!entry) return;
    keep(*entry);
  }
}

}  // namespace ostrevan::testing
