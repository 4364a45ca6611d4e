// Joining and splitting content lines, a block of the file at a time.
#include "import/content_lines.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace ostrevan::import {

namespace {

// Blocks from the source land in input_, and each physical line is copied from there to the end of
// kept_, where the logical line grows. Next() takes one physical line, lets Continues() decide
// whether another belongs to it, and has Split() cut the result into views of kept_, so the next
// call overwrites what the last one gave. Quote, colon and scan state carry over the physical
// lines of one logical line. A fault stays set and ends all further reading.
constexpr std::string_view kByteOrderMark = "\xef\xbb\xbf";

bool Is_Name_Character(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
         c == '_';
}

bool Is_Name(std::string_view text) {
  return !text.empty() && std::all_of(text.begin(), text.end(), Is_Name_Character);
}

char Lower(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// vCard 2.1 gives an encoding without its name.
bool Is_Encoding(std::string_view value) {
  for (const std::string_view encoding : {"QUOTED-PRINTABLE", "BASE64", "8BIT", "7BIT", "B"}) {
    if (Same_Name(value, encoding)) return true;
  }
  return false;
}

// The first two bytes of UTF-16: its byte order mark, or a character of ASCII and its NUL.
bool Begins_As_Utf16(std::string_view start) {
  if (start.size() < 2) return false;
  if (start.starts_with("\xff\xfe") || start.starts_with("\xfe\xff")) return true;
  // Exactly one NUL of the two: "B\0" and "\0B" pass, while "\0\0" does not, being no ASCII
  // character in either byte order.
  return (start[0] == '\0') != (start[1] == '\0');
}

}  // namespace

bool Same_Name(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (Lower(a[i]) != Lower(b[i])) return false;
  }
  return true;
}

// The first match wins, and the value returned points into the caller's bytes.
std::optional<std::string_view> Find_Parameter(std::string_view parameters, std::string_view name) {
  while (!parameters.empty()) {
    if (parameters.front() == ';') {
      parameters.remove_prefix(1);
      continue;
    }
    std::size_t end = 0;
    // A ';' within quotes does not end a parameter, so ;X-LABEL="a;b";VALUE=date yields two of
    // them, not three. A quote left open takes in all the rest.
    for (bool quoted = false; end < parameters.size() && (quoted || parameters[end] != ';');
         ++end) {
      if (parameters[end] == '"') quoted = !quoted;
    }
    const std::string_view parameter = parameters.substr(0, end);
    parameters.remove_prefix(end);
    const std::size_t equals = parameter.find('=');
    std::string_view value = parameter;
    if (equals != std::string_view::npos) value.remove_prefix(equals + 1);
    const bool named = equals == std::string_view::npos
                           ? Same_Name(name, "ENCODING") && Is_Encoding(parameter)
                           : Same_Name(parameter.substr(0, equals), name);
    if (!named) continue;
    // The size is tested so that a lone '"', both first and last byte, is not taken for a pair.
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"') {
      value = std::string_view(value.data() + 1, value.size() - 2);
    }
    return value;
  }
  return std::nullopt;
}

ContentLines::ContentLines(platform::ByteSource& source, std::span<char> input,
                           std::span<char> kept, std::uint64_t most_line)
    : source_(source), input_(input), kept_(kept), most_line_(most_line) {}

std::optional<ContentLine> ContentLines::Next() {
  while (!fault_) {
    if (position_ == end_ && !Read_More()) return std::nullopt;
    // physical_line_ already counts the line about to be read, since it goes up as each line feed
    // is passed.
    line_ = physical_line_;
    used_ = scanned_ = colon_ = 0;
    length_ = 0;
    cut_ = quoted_ = quoted_printable_ = false;
    do {
      if (!Take_Physical_Line()) return std::nullopt;
    } while (Continues());
    // Continues() may meet a read error while looking for the next line. Whether this line was
    // complete is then unknown, so it is not given out.
    if (fault_) return std::nullopt;
    std::optional<ContentLine> line = Split();
    // Neither a line nor a fault means a blank line, and the loop goes on to the next.
    if (line || fault_) return line;
  }
  return std::nullopt;
}

bool ContentLines::Read_More() {
  if (ended_ || fault_) return false;
  const std::ptrdiff_t count = source_.Read(input_.data(), input_.size());
  if (count <= 0) {
    ended_ = true;
    if (count < 0) fault_ = LineFault{.kind = LineFaultKind::kReadError, .error_number = errno};
    return false;
  }
  // Filled over as many reads as it takes, as a source may give a single byte at a time.
  for (std::ptrdiff_t i = 0; i < count && start_size_ < sizeof start_; ++i) {
    start_[start_size_++] = input_[i];
  }
  position_ = 0;
  end_ = static_cast<std::size_t>(count);
  return true;
}

// Adds the physical line at hand to the line kept, without its line end; false at a fault.
bool ContentLines::Take_Physical_Line() {
  last_ = before_last_ = '\0';
  bool last_kept = true;
  for (;;) {
    if (position_ == end_ && !Read_More()) break;
    const char* const start = input_.data() + position_;
    const std::size_t available = end_ - position_;
    const void* const line_feed = std::memchr(start, '\n', available);
    const std::size_t length =
        line_feed != nullptr ? static_cast<const char*>(line_feed) - start : available;
    if (std::memchr(start, '\0', length) != nullptr) {
      // A NUL first: its second byte tells UTF-16, however little of the file came at once.
      if (physical_line_ == 1 && start_size_ < sizeof start_) {
        // Read_More() overwrites the block. Nothing in it is needed any more, as a fault follows
        // either way.
        position_ = end_;
        Read_More();
      }
      const bool utf16 = physical_line_ == 1 && Begins_As_Utf16({start_, start_size_});
      Fail(utf16 ? LineFaultKind::kUtf16 : LineFaultKind::kNulByte);
      return false;
    }
    // Counted over all the physical lines joined, kept or not, so that endless folding meets the
    // bound as well.
    length_ += length;
    if (length_ > most_line_) {
      Fail(LineFaultKind::kTooLong);
      return false;
    }
    if (length > 0) {
      // A piece of one byte takes the byte before it from the previous block: with "a" and "\r"
      // read apart, before_last_ is still 'a'.
      before_last_ = length >= 2 ? start[length - 2] : last_;
      last_ = start[length - 1];
      const std::size_t taken = std::min(length, kept_.size() - used_);
      std::memcpy(kept_.data() + used_, start, taken);
      used_ += taken;
      // Tells whether the physical line's last byte is also the last in kept_, which dropping a
      // carriage return below depends on.
      last_kept = taken == length;
      cut_ = cut_ || !last_kept;
    }
    position_ += length;
    if (line_feed != nullptr) {
      ++position_;
      ++physical_line_;
      break;
    }
  }
  if (fault_) return false;
  if (last_ == '\r') {
    if (last_kept) --used_;
    // Continues() then sees the '=' of "=\r\n" as the last byte, as it does with a bare line feed.
    last_ = before_last_;
  }
  // Must come before Continues(), which needs to know whether the value is quoted-printable.
  Find_Colon();
  return true;
}

// Whether the next physical line goes on with this one; what joins them is dropped.
bool ContentLines::Continues() {
  if (quoted_printable_ && last_ == '=') {
    // Once the line is cut, the last byte kept may be one of the value's, so nothing is taken off.
    if (!cut_) --used_;
    last_ = '\0';
    // White space that begins the next line is left alone here, as it belongs to the value.
    return position_ != end_ || Read_More();
  }
  if (position_ == end_ && !Read_More()) return false;
  const char next = input_[position_];
  if (next != ' ' && next != '\t') return false;
  // Otherwise the space stays at position_ and is copied with the next physical line.
  if (folding_ == Folding::kDropOneSpace) ++position_;
  return true;
}

// The ':' after the name and parameters, outside their quotes; then whether the value is
// quoted-printable, whose soft line breaks join lines.
void ContentLines::Find_Colon() {
  // Resumes where the last physical line left off, so no byte is looked at twice and a quote may
  // stay open across a fold.
  for (; colon_ == 0 && scanned_ < used_; ++scanned_) {
    const char c = kept_[scanned_];
    if (c == '"') quoted_ = !quoted_;
    if (c != ':' || quoted_ || scanned_ == 0) continue;
    colon_ = scanned_;
    const std::string_view before(kept_.data(), colon_);
    const std::size_t semicolon = before.find(';');
    if (semicolon == std::string_view::npos) return;
    const std::optional<std::string_view> encoding = Find_Parameter(
        std::string_view(before.data() + semicolon, before.size() - semicolon), "ENCODING");
    quoted_printable_ = encoding && Same_Name(*encoding, "QUOTED-PRINTABLE");
  }
}

std::optional<ContentLine> ContentLines::Split() {
  std::string_view text(kept_.data(), used_);
  std::size_t begin = 0;
  if (!past_start_) {
    // Set even if the first line proves blank, so a mark is dropped only at the very start.
    past_start_ = true;
    if (Begins_As_Utf16(text)) {
      Fail(LineFaultKind::kUtf16);
      return std::nullopt;
    }
    if (text.starts_with(kByteOrderMark)) begin = kByteOrderMark.size();
  }
  text.remove_prefix(begin);
  if (!cut_ && text.find_first_not_of(" \t") == std::string_view::npos) return std::nullopt;
  // Covers a colon never found, which is 0, and one right after the byte order mark.
  if (colon_ <= begin) {
    Fail(LineFaultKind::kNotAContentLine, text);
    return std::nullopt;
  }
  const std::string_view before(kept_.data() + begin, colon_ - begin);
  const std::size_t semicolon = std::min(before.find(';'), before.size());
  std::string_view name = before.substr(0, semicolon);
  std::string_view group;
  if (const std::size_t dot = name.find('.'); dot != std::string_view::npos) {
    group = name.substr(0, dot);
    name.remove_prefix(dot + 1);
    // An empty name fails the test below, so a bad group and a bad name end in the same fault.
    if (!Is_Name(group)) name = {};
  }
  if (!Is_Name(name)) {
    Fail(LineFaultKind::kNotAContentLine, text);
    return std::nullopt;
  }
  ContentLine line;
  line.line = line_;
  line.group = group;
  line.name = name;
  line.parameters = std::string_view(before.data() + semicolon, before.size() - semicolon);
  line.value = std::string_view(kept_.data() + colon_ + 1, used_ - colon_ - 1);
  line.cut = cut_;
  return line;
}

void ContentLines::Fail(LineFaultKind kind, std::string_view text) {
  // A NUL is reported on its own physical line, other faults where the logical line began. The
  // text points into kept_, which no later Next() changes once a fault is set.
  fault_ = LineFault{
      .kind = kind, .line = kind == LineFaultKind::kNulByte ? physical_line_ : line_, .text = text};
}

}  // namespace ostrevan::import
