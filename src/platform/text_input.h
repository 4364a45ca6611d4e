// Reading a file as text the way the program's first platform did: every carriage return is
// dropped and a Ctrl-Z byte ends the data. Nothing else is changed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>

namespace ostrevan::platform {

// A stream of raw bytes: a file on disk, or memory in tests.
class ByteSource {
 public:
  virtual ~ByteSource() = default;
  // Reads up to `size` bytes into `buffer`. Returns the count, 0 at the end of the data, or -1
  // after a read error.
  virtual std::ptrdiff_t Read(char* buffer, std::size_t size) = 0;

  // Whether Read_At works: a regular file can be read anywhere, several threads at a time.
  virtual bool Reads_At_Offsets() const { return false; }
  // As Read, but from `offset` bytes into the data, leaving where Read goes on unchanged.
  virtual std::ptrdiff_t Read_At(std::uint64_t /*offset*/, char* /*buffer*/, std::size_t /*size*/) {
    return -1;
  }
};

// A file opened for reading by name; closed when destroyed.
class FileSource final : public ByteSource {
 public:
  // Null when the file is missing or cannot be opened for reading.
  static std::unique_ptr<FileSource> Open(const char* path);
  FileSource(const FileSource&) = delete;
  FileSource& operator=(const FileSource&) = delete;
  ~FileSource() override;

  std::ptrdiff_t Read(char* buffer, std::size_t size) override;
  bool Reads_At_Offsets() const override { return regular_file_; }
  std::ptrdiff_t Read_At(std::uint64_t offset, char* buffer, std::size_t size) override;

 private:
  explicit FileSource(std::FILE* file);
  std::FILE* file_;
  bool regular_file_ = false;
};

inline constexpr char kCarriageReturn = '\r';
inline constexpr char kEndOfText = '\x1a';  // Ctrl-Z

// Removes every carriage return from buffer[0, size) in place; returns the new size.
std::size_t Drop_Carriage_Returns(char* buffer, std::size_t size);

// The text of a ByteSource, carriage returns dropped and cut at the first Ctrl-Z.
class TextInput {
 public:
  explicit TextInput(ByteSource& source) : source_(source) {}

  // Fills `buffer` with up to `size` bytes of text and returns the count; 0 only once the text
  // has ended.
  std::size_t Read(char* buffer, std::size_t size);
  // True once no more text will come.
  bool Ended() const { return ended_; }
  // True when a read error, rather than the end of the data, ended the text.
  bool Failed() const { return failed_; }

 private:
  ByteSource& source_;
  bool ended_ = false;
  bool failed_ = false;
};

}  // namespace ostrevan::platform
