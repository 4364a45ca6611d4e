// The files a run opens by name: one read as raw bytes, with when it last changed, and one only
// opened and kept open.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

namespace ostrevan::platform {

// A file, or memory in tests.
class ByteSource {
 public:
  // The count, 0 at the end of the data, or -1 after a read error, with errno set.
  virtual std::ptrdiff_t Read(char* buffer, std::size_t size) = 0;

 protected:
  ~ByteSource() = default;  // nothing is deleted through this interface
};

// A read returns what the file has ready, as a FIFO brings it, not waiting for a whole block.
class FileSource final : public ByteSource {
 public:
  explicit FileSource(const char* path);
  FileSource(const FileSource&) = delete;
  FileSource& operator=(const FileSource&) = delete;
  ~FileSource();

  bool Is_Open() const { return descriptor_ >= 0; }
  int Open_Error() const { return open_error_; }
  std::ptrdiff_t Read(char* buffer, std::size_t size) override;
  // When the file opened, not a link to it, was last changed, in seconds since 1970 (UTC); none
  // where it is not open or the system cannot say.
  std::optional<std::int64_t> Changed_At() const;

 private:
  int descriptor_;
  int open_error_ = 0;
};

// Opens `path` until the program ends, not waiting for a FIFO's writer; 0, or the errno.
int Open_And_Keep(const char* path);

bool Exists(const char* path);
// A symbolic link that leads to no file takes its name too.
bool Name_Is_Taken(const char* path);

// Whether the errno of an opening says only that nothing readable is there: missing, under no
// folder, not for this user, or a link to no file. Any other is the system failing.
bool Says_Absent(int open_error);

}  // namespace ostrevan::platform
