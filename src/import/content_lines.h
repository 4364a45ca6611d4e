// The content lines of vCard and iCalendar files: each folded line joined again and split into
// its group, name, parameters and value, through buffers of a fixed size whatever a line holds.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "platform/files.h"

namespace ostrevan::import {

// How a line folded onto the next is joined. RFC 6350 and 5545 fold anywhere and drop the line
// end with the one space or tab after it; vCard 2.1 folds at white space, which stays.
enum class Folding : std::uint8_t { kDropOneSpace, kKeepSpace };

struct ContentLine {
  std::uint64_t line = 0;  // where it begins
  std::string_view group;  // "item1" of "item1.X-ABDATE"
  std::string_view name;
  std::string_view parameters;  // from the first ';' after the name to the ':', or empty
  std::string_view value;
  bool cut = false;  // longer than the reader keeps: `value` is only its start
};

enum class LineFaultKind : std::uint8_t {
  kReadError,
  kUtf16,
  kNulByte,
  kNotAContentLine,
  kTooLong,  // past the most a line may hold
};

struct LineFault {
  LineFaultKind kind = LineFaultKind::kReadError;
  std::uint64_t line = 0;
  std::string_view text = {};  // the start of a line that is none
  int error_number = 0;
};

// A byte order mark of UTF-8 at the start is dropped; a line of white space alone is passed over.
// A quoted-printable value's soft line breaks (a last '=') join its lines, as vCard 2.1 writes it.
class ContentLines {
 public:
  // The most of one line that is kept; past it the value is cut, the rest passed over.
  static constexpr std::size_t kMostKept = 64 * 1024;
  // A line may hold this much, a photo of 10 MB in base64 among them; a longer one is a fault,
  // so that no file is read without end.
  static constexpr std::uint64_t kMostLine = 16 * 1024 * 1024;

  // `input` takes the file's blocks, `kept` the line at hand, of which this bounds the value.
  ContentLines(platform::ByteSource& source, std::span<char> input, std::span<char> kept,
               std::uint64_t most_line = kMostLine);
  ContentLines(const ContentLines&) = delete;
  ContentLines& operator=(const ContentLines&) = delete;

  // From the next line on.
  void Set_Folding(Folding folding) { folding_ = folding; }
  // The next line, which lasts until the next call; none at the end of the data or at a fault.
  std::optional<ContentLine> Next();
  const std::optional<LineFault>& Fault() const { return fault_; }

 private:
  bool Read_More();
  bool Take_Physical_Line();
  bool Continues();
  void Find_Colon();
  std::optional<ContentLine> Split();
  void Fail(LineFaultKind kind, std::string_view text = {});

  platform::ByteSource& source_;
  const std::span<char> input_;
  const std::span<char> kept_;
  const std::uint64_t most_line_;
  std::size_t position_ = 0;
  std::size_t end_ = 0;
  bool ended_ = false;
  Folding folding_ = Folding::kDropOneSpace;
  std::uint64_t physical_line_ = 1;
  std::optional<LineFault> fault_;
  // The file's first bytes, which tell UTF-16, and whether its first line is behind.
  char start_[2] = {};
  std::size_t start_size_ = 0;
  bool past_start_ = false;
  // The logical line at hand.
  std::uint64_t line_ = 0;
  std::size_t used_ = 0;
  std::uint64_t length_ = 0;
  bool cut_ = false;
  std::size_t colon_ = 0;  // 0 until found: no line begins with ':'
  std::size_t scanned_ = 0;
  bool quoted_ = false;
  bool quoted_printable_ = false;
  // The physical line's last two bytes, kept or not.
  char last_ = '\0';
  char before_last_ = '\0';
};

// The value of the parameter `name` in `parameters`, without its quotes; vCard 2.1's values
// without a name (";QUOTED-PRINTABLE", ";BASE64") count as ENCODING's. None where it is not given.
std::optional<std::string_view> Find_Parameter(std::string_view parameters, std::string_view name);

// ASCII letters compared without their case, as property and parameter names are.
bool Same_Name(std::string_view a, std::string_view b);

}  // namespace ostrevan::import
