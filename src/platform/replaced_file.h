// A file replaced whole, as careful editors save one: its new text goes to a file of its own
// beside it, which takes the old one's mode and then, in one step, its name. A reader, a sync
// client or a power cut finds the old file or the new one, each whole, never a part of either.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/files.h"
#include "platform/standard_output.h"

namespace ostrevan::platform {

// The new text of a file, or memory in tests.
class NewFile : public ByteSink {
 public:
  // Drops what was written past its first `size` bytes, and writes on from there; false on
  // failure, with errno set.
  virtual bool Keep_First(std::uint64_t size) = 0;

 protected:
  ~NewFile() = default;  // nothing is deleted through this interface
};

// The new file is made as soon as the old one is open, named ".NAME.import-PID~" beside the file
// a link leads to, so that the link stays; sync clients pass over names ending in '~'. Until it
// replaces the old one, it is removed when this ends, and when the run is ended by a signal that
// can be caught. None of its descriptors is standard input, output or error, so that nothing
// written there can reach it.
class ReplacedFile final : public ByteSource, public NewFile {
 public:
  enum class Failure : std::uint8_t {
    kNone,
    kOpening,        // the old file is there, and cannot be read
    kNotRegular,     // the old file is a folder, a FIFO, a device
    kLinkToNothing,  // the name is a link that leads to no file
    kMaking,         // the new file cannot be made beside it
  };
  enum class Replacement : std::uint8_t { kDone, kChanged, kFailed };

  explicit ReplacedFile(const char* path);
  ReplacedFile(const ReplacedFile&) = delete;
  ReplacedFile& operator=(const ReplacedFile&) = delete;
  ~ReplacedFile();

  Failure Failed() const { return failure_; }
  int Error_Number() const { return error_number_; }

  // The old file's bytes; the end at once where there was none.
  std::ptrdiff_t Read(char* buffer, std::size_t size) override;
  bool Write(const char* data, std::size_t size) override;
  bool Keep_First(std::uint64_t size) override;

  // Puts the new text in place of the old, synced first, with the old one's mode and group (its
  // owner too where root replaces it):
  // kChanged, nothing replaced, where the old file was changed or replaced since it was opened,
  // or one was made where there was none; kFailed with errno set where the system refused.
  Replacement Replace();

 private:
  bool Old_Is_As_Opened() const;

  int old_descriptor_ = -1;
  int new_descriptor_ = -1;
  Failure failure_ = Failure::kNone;
  int error_number_ = 0;
};

}  // namespace ostrevan::platform
