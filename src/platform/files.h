// The files a run opens by name: one read as raw bytes, one only opened and kept open.
#pragma once

#include <cstddef>

namespace ostrevan::platform {

// A stream of raw bytes: a file on disk, or memory in tests.
class ByteSource {
 public:
  // Reads up to `size` bytes into `buffer`. Returns the count, 0 at the end of the data, or -1
  // after a read error, with errno telling why.
  virtual std::ptrdiff_t Read(char* buffer, std::size_t size) = 0;

 protected:
  // Nothing is deleted through this interface.
  ~ByteSource() = default;
};

// A file opened for reading by name; closed when destroyed. A read returns what the file has
// ready, as a FIFO brings it, rather than waiting for the whole of a large block.
class FileSource final : public ByteSource {
 public:
  explicit FileSource(const char* path);
  FileSource(const FileSource&) = delete;
  FileSource& operator=(const FileSource&) = delete;
  ~FileSource();

  // Whether the file could be opened; if not, Open_Error() is the errno that says why.
  bool Is_Open() const { return descriptor_ >= 0; }
  int Open_Error() const { return open_error_; }
  std::ptrdiff_t Read(char* buffer, std::size_t size) override;

 private:
  int descriptor_;
  int open_error_ = 0;
};

// Opens `path` for reading and keeps it open until the program ends; 0 when it could, else the
// errno that says why not. It is opened without waiting for a writer, should it be a FIFO.
int Open_And_Keep(const char* path);

// Whether something, a file or else, is there by the name `path`.
bool Exists(const char* path);

// Whether anything stands by the name `path`, a symbolic link that leads to no file too.
bool Name_Is_Taken(const char* path);

// Whether an errno of opening a file says only that nothing readable is there by that name: it
// is missing, a name under something that is no folder, not to be read by this user, or a
// symbolic link that leads to no file (round in a loop, or through a name too long). Any other
// errno is the system failing to open what is there.
bool Says_Absent(int open_error);

}  // namespace ostrevan::platform
