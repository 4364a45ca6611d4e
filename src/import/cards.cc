// A card's properties, kept until its end, when its name is known.
#include "import/cards.h"

#include <algorithm>
#include <cstring>

#include "import/safe_names.h"

namespace ostrevan::import {

namespace {

// Gathers one card's name and dates while its lines come in whatever order, and hands out records
// when it ends. Take sorts the properties: names compete by rank for `name_`, plain dates go
// through Note into `dates_`, and Apple's dates and labels wait in two tables until End joins them
// by group. Begin must come before each card, since End clears nothing. A date that cannot be read
// is counted, while a line cut short or a name that cannot be decoded is a fault.
constexpr std::string_view kAnniversaryNames[] = {"ANNIVERSARY", "X-ANNIVERSARY",
                                                  "X-EVOLUTION-ANNIVERSARY", "X-MS-ANNIVERSARY",
                                                  "X-KADDRESSBOOK-X-ANNIVERSARY"};
// Android's events: a type of 1 is an anniversary, of 3 a birthday.
constexpr std::string_view kAndroidEvent = "vnd.android.cursor.item/contact_event";
constexpr std::string_view kAndroidAnniversary = "1";
constexpr std::string_view kAndroidBirthday = "3";
// Apple's own label, whatever the language shown.
constexpr std::string_view kAppleAnniversary = "_$!<Anniversary>!$_";

std::optional<BookFault> Fault_Of(TextOutcome outcome, const ContentLine& line) {
  switch (outcome) {
    case TextOutcome::kRead:
      return std::nullopt;
    case TextOutcome::kUnknownCharset:
      // Empty where the line names no charset.
      return BookFault{.kind = BookFaultKind::kCharset,
                       .line = line.line,
                       .text = Find_Parameter(line.parameters, "CHARSET").value_or("")};
    case TextOutcome::kUnreadEncoding:
      break;
  }
  return BookFault{.kind = BookFaultKind::kEncoding,
                   .line = line.line,
                   .text = Find_Parameter(line.parameters, "ENCODING").value_or("")};
}

BookFault Too_Long(const ContentLine& line) {
  return BookFault{.kind = BookFaultKind::kTooLong, .line = line.line, .text = line.name};
}

// The date a property gives, unless its value is text, or of another calendar than ours.
std::optional<MonthDay> Date_Of(const ContentLine& line, std::string_view value) {
  const std::optional<std::string_view> type = Find_Parameter(line.parameters, "VALUE");
  if (type && Same_Name(*type, "text")) return std::nullopt;
  const std::optional<std::string_view> calendar = Find_Parameter(line.parameters, "CALSCALE");
  // In another calendar the same digits are another day: 19800418 marked as chinese is not the
  // 18th of April. Note counts such a date as unread.
  if (calendar && !Same_Name(*calendar, "gregorian")) return std::nullopt;
  return Read_Date(value);
}

}  // namespace

// `candidate_` and `name_line_` are not reset: the first is cleared before each use, the second is
// read once a name has set it.
void Card::Begin() {
  name_.Clear();
  rank_ = Rank::kNone;
  date_count_ = labelled_count_ = label_count_ = 0;
  unread_ = 0;
}

std::optional<BookFault> Card::Take(const ContentLine& line) {
  const auto is = [&](std::string_view name) { return Same_Name(line.name, name); };
  if (is("FN")) return Take_Name(line, Rank::kFormatted);
  if (is("N")) return Take_Name(line, Rank::kStructured);
  if (is("ORG")) return Take_Name(line, Rank::kOrganisation);
  if (is("BDAY")) return Take_Date(line, Occasion::kBirthday, line.value);
  for (const std::string_view name : kAnniversaryNames) {
    if (is(name)) return Take_Date(line, Occasion::kAnniversary, line.value);
  }
  if (is("X-ANDROID-CUSTOM")) {
    std::string_view parts[4];
    // The value's parts are a kind, a date and a type: "...contact_event;2010-06-01;1" gives the
    // date in parts[1] and "1" in parts[2].
    if (Split_Parts(line.value, parts) < 3 || parts[0] != kAndroidEvent) return std::nullopt;
    if (parts[2] == kAndroidAnniversary) return Take_Date(line, Occasion::kAnniversary, parts[1]);
    if (parts[2] == kAndroidBirthday) return Take_Date(line, Occasion::kBirthday, parts[1]);
    return std::nullopt;
  }
  // Apple's other dates, of which its label, the property of the same group, names the kind.
  const bool date = is("X-ABDATE");
  if (!date && !is("X-ABLABEL")) return std::nullopt;
  // Without a group no label can be matched to its date, and a longer one would not fit the array
  // copied into below.
  if (line.group.empty() || line.group.size() > kMostGroup) return std::nullopt;
  if (line.cut) return Too_Long(line);
  Group group{};
  std::memcpy(group.name, line.group.data(), line.group.size());
  group.length = line.group.size();
  // The date is kept even if it could not be read; whether that counts is known once its label is.
  if (date && labelled_count_ < kMostDates) {
    labelled_[labelled_count_++] = {group, Date_Of(line, line.value)};
  } else if (!date && label_count_ < kMostDates) {
    const bool anniversary =
        line.value == kAppleAnniversary || Same_Name(line.value, "Anniversary");
    labels_[label_count_++] = {group, anniversary};
  }
  return std::nullopt;
}

std::optional<BookFault> Card::Take_Name(const ContentLine& line, Rank rank) {
  // An equal rank is passed over too, so the first FN that is not blank stays. Asked before the
  // cut, so a long N after an FN is no fault.
  if (rank <= rank_) return std::nullopt;
  if (line.cut) return Too_Long(line);
  candidate_.Clear();
  TextOutcome outcome = TextOutcome::kRead;
  if (rank == Rank::kFormatted) {
    outcome = candidate_.Append_Value(line.value, line.parameters);
  } else {
    // N's family, given, additional names, prefixes and suffixes, in the order they are said.
    std::string_view parts[5];
    const std::size_t count = Split_Parts(line.value, parts);
    // Indexes into N's parts: "Nov;Jana;Marie;Dr.;Jr." is said as "Dr. Jana Marie Nov Jr.".
    constexpr std::size_t kSaid[] = {3, 1, 2, 0, 4};
    for (const std::size_t part : kSaid) {
      // Of an ORG just the first part, the organisation, is used, not its units.
      if (rank == Rank::kOrganisation && part != 0) continue;
      if (part >= count || parts[part].empty()) continue;
      candidate_.Append(" ");
      outcome = candidate_.Append_Value(parts[part], line.parameters);
      if (outcome != TextOutcome::kRead) break;
    }
  }
  if (outcome != TextOutcome::kRead) return Fault_Of(outcome, line);
  // A blank value leaves name and rank as they were, so after an empty FN an ORG can still give
  // the name.
  if (Is_Blank(candidate_.View())) return std::nullopt;
  name_.Clear();
  name_.Append(candidate_.View());
  rank_ = rank;
  name_line_ = line.line;
  return std::nullopt;
}

std::optional<BookFault> Card::Take_Date(const ContentLine& line, Occasion occasion,
                                         std::string_view value) {
  if (line.cut) return Too_Long(line);
  Note(occasion, Date_Of(line, value));
  return std::nullopt;
}

void Card::Note(Occasion occasion, std::optional<MonthDay> date) {
  if (!date) {
    ++unread_;
    return;
  }
  const Dated dated{occasion, *date};
  const auto same = [&](const Dated& other) {
    return other.occasion == dated.occasion && other.date == dated.date;
  };
  // A repeat, or a date past the sixteenth, is dropped without being counted.
  if (std::none_of(dates_, dates_ + date_count_, same) && date_count_ < kMostDates) {
    dates_[date_count_++] = dated;
  }
}

bool Card::End(RecordSink& sink, Tally& tally) {
  // Joined before the counts are looked at, since a label may follow its date or come before it.
  // Dates under no anniversary label leave no trace in the tally.
  for (std::size_t i = 0; i < labelled_count_; ++i) {
    const auto names_it = [&](const Label& label) {
      return label.anniversary && Same_Name(label.group.View(), labelled_[i].group.View());
    };
    if (std::any_of(labels_, labels_ + label_count_, names_it)) {
      Note(Occasion::kAnniversary, labelled_[i].date);
    }
  }
  if (date_count_ == 0 && unread_ == 0) {
    ++tally.contacts_without_date;
    return true;
  }
  tally.dates_unread += unread_;
  // All its dates were unread and are counted above, so the card is not also counted as nameless.
  if (date_count_ == 0) return true;
  if (rank_ == Rank::kNone) {
    ++tally.contacts_without_name;
    return true;
  }
  for (std::size_t i = 0; i < date_count_; ++i) {
    // Records of this card added before a refusal stay with the sink.
    if (!sink.Add(name_.View(), dates_[i].occasion, dates_[i].date, name_line_)) return false;
  }
  return true;
}

}  // namespace ostrevan::import
