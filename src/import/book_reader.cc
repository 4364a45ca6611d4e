// The components of a file, and the cards and events within them.
#include "import/book_reader.h"

#include <algorithm>
#include <cstring>

namespace ostrevan::import {

namespace {

// Drives a file line by line. Read pulls content lines and hands them to Take, which gives BEGIN
// and END to a stack of open components and other lines to the card or event they stand in. The
// stack, `open_` up to `depth_`, decides where a line goes. A card's or an event's records reach
// the sink when its END is met, so one cut off gives none. The first fault ends the reading, and
// records added before it stay with the sink.
BookFault Fault_Of(const LineFault& fault) {
  switch (fault.kind) {
    case LineFaultKind::kReadError:
      return {.kind = BookFaultKind::kReadError, .error_number = fault.error_number};
    case LineFaultKind::kUtf16:
      return {.kind = BookFaultKind::kUtf16};
    case LineFaultKind::kNulByte:
      return {.kind = BookFaultKind::kNulByte, .line = fault.line};
    case LineFaultKind::kTooLong:
      return {.kind = BookFaultKind::kLineTooLong, .line = fault.line};
    case LineFaultKind::kNotAContentLine:
      break;
  }
  return {.kind = BookFaultKind::kNotAContentLine, .line = fault.line, .text = fault.text};
}

// The line as it was kept, from its group or name to its value's end.
std::string_view Whole(const ContentLine& line) {
  // Group, name and value are views into one kept line, in that order, so the text between them
  // can be had by subtracting pointers.
  const char* const start = line.group.empty() ? line.name.data() : line.group.data();
  return {start, static_cast<std::size_t>(line.value.data() + line.value.size() - start)};
}

// Blanks at the end are dropped, so that "VCARD " after END still closes a VCARD.
std::string_view Component_Name(std::string_view value) {
  while (!value.empty() && (value.back() == ' ' || value.back() == '\t')) value.remove_suffix(1);
  return value;
}

}  // namespace

// `memory` must outlive the reader, and `kept` and `input` must not pass the sizes of its arrays,
// since Read makes spans of those lengths over them.
BookReader::BookReader(BookMemory& memory, std::size_t kept, std::size_t input)
    : memory_(memory),
      kept_(kept),
      input_(input),
      card_(memory.name, memory.candidate),
      event_(memory.summary) {}

std::optional<BookFault> BookReader::Read(platform::ByteSource& source, RecordSink& sink,
                                          Tally& tally) {
  // A reading that ended in a fault may have left components open; starting again from none lets
  // one reader read many files.
  depth_ = 0;
  begun_ = false;
  ContentLines lines(source, {memory_.input, input_}, {memory_.kept, kept_});
  while (const std::optional<ContentLine> line = lines.Next()) {
    if (std::optional<BookFault> fault = Take(*line, lines, sink, tally)) return fault;
  }
  // Next gives nothing both at the end and at a fault, so the fault is asked for first; a read
  // error within a card would otherwise be told as a file cut off.
  if (lines.Fault()) return Fault_Of(*lines.Fault());
  if (depth_ > 0) {
    const Component& open = open_[depth_ - 1];
    return BookFault{.kind = BookFaultKind::kCutOff,
                     .line = open.line,
                     .begin_line = open.line,
                     .text = open.View()};
  }
  // A line before the first BEGIN has already ended the reading as kNeither, so what is left here
  // is a file without lines.
  if (!begun_) return BookFault{.kind = BookFaultKind::kEmpty};
  return std::nullopt;
}

std::optional<BookFault> BookReader::Take(const ContentLine& line, ContentLines& lines,
                                          RecordSink& sink, Tally& tally) {
  if (Same_Name(line.name, "BEGIN")) return Begin(line, lines);
  if (Same_Name(line.name, "END")) return End(line, sink, tally);
  if (depth_ == 0) {
    return BookFault{.kind = begun_ ? BookFaultKind::kOutside : BookFaultKind::kNeither,
                     .line = line.line,
                     .text = Whole(line)};
  }
  if (In(1, "VCARD")) {
    if (Same_Name(line.name, "VERSION")) {
      // The folding changes for the lines after this one. "Jan", folded before " Smith", is "Jan
      // Smith" in 2.1; "Ann" before " e" is "Anne" in 3.0.
      lines.Set_Folding(line.value.starts_with("2.1") ? Folding::kKeepSpace
                                                      : Folding::kDropOneSpace);
    }
    return card_.Take(line);
  }
  // An alarm within an event lies at depth 3, so its SUMMARY does not replace the event's.
  if (In(2, "VEVENT")) return event_.Take(line);
  return std::nullopt;
}

std::optional<BookFault> BookReader::Begin(const ContentLine& line, ContentLines& lines) {
  const std::string_view name = Component_Name(line.value);
  if (depth_ == 0 && !Same_Name(name, "VCARD") && !Same_Name(name, "VCALENDAR")) {
    return BookFault{.kind = begun_ ? BookFaultKind::kOutside : BookFaultKind::kNeither,
                     .line = line.line,
                     .text = Whole(line)};
  }
  // This stands before the push, since `open_` holds eight: the ninth BEGIN within the others is
  // the fault.
  if (depth_ == kMostDepth) return BookFault{.kind = BookFaultKind::kTooDeep, .line = line.line};
  Component& open = open_[depth_++];
  // A longer name is cut to what fits, and End cuts its name likewise before comparing.
  open.length = std::min(name.size(), kMostComponentName);
  std::memcpy(open.name, name.data(), open.length);
  open.line = line.line;
  begun_ = true;
  // An earlier 2.1 card may have left the other folding set; this one holds until the new card's
  // VERSION.
  if (depth_ == 1) lines.Set_Folding(Folding::kDropOneSpace);
  if (In(1, "VCARD")) card_.Begin();
  if (In(2, "VEVENT")) event_.Begin();
  return std::nullopt;
}

std::optional<BookFault> BookReader::End(const ContentLine& line, RecordSink& sink, Tally& tally) {
  const std::string_view name = Component_Name(line.value);
  if (depth_ == 0) {
    return BookFault{.kind = BookFaultKind::kEndUnbegun, .line = line.line, .text = name};
  }
  const Component& open = open_[depth_ - 1];
  if (!Same_Name(name.substr(0, kMostComponentName), open.View())) {
    return BookFault{.kind = BookFaultKind::kEndMismatch,
                     .line = line.line,
                     .begin_line = open.line,
                     .text = name,
                     .other = open.View()};
  }
  // In looks at the top of the stack, so the card or event is ended before it is popped.
  const bool refused =
      (In(1, "VCARD") && !card_.End(sink, tally)) || (In(2, "VEVENT") && !event_.End(sink, tally));
  --depth_;
  if (refused) return BookFault{.kind = BookFaultKind::kRefused, .line = line.line};
  return std::nullopt;
}

// Whether the innermost component is `name` at `depth`, a card's or a calendar's event's.
bool BookReader::In(std::size_t depth, std::string_view name) const {
  // The depth is compared first, since entries at or past `depth_` are left over from earlier
  // components or unset.
  if (depth_ != depth || !Same_Name(open_[depth - 1].View(), name)) return false;
  return depth == 1 || Same_Name(open_[0].View(), "VCALENDAR");
}

}  // namespace ostrevan::import
