// One vCard's birthdays and anniversaries, and the name they are noted under: its FN, else its N,
// else its ORG. The forms address books write them in: BDAY, ANNIVERSARY and the X- names of
// Evolution, Outlook and KDE, Apple's labelled X-ABDATE, Android's contact events.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

#include "import/book_fault.h"
#include "import/content_lines.h"
#include "import/found_dates.h"
#include "import/property_text.h"

namespace ostrevan::import {

class Card {
 public:
  // A card's dates past this many are passed over.
  static constexpr std::size_t kMostDates = 16;

  // `name` keeps the best name found, `candidate` each one as it is read.
  Card(PropertyText& name, PropertyText& candidate) : name_(name), candidate_(candidate) {}
  Card(const Card&) = delete;
  Card& operator=(const Card&) = delete;

  void Begin();
  // One property of the card itself; a fault where it is one that is read and cannot be.
  std::optional<BookFault> Take(const ContentLine& line);
  // Hands the card's records to `sink` and counts what it left out; false where the sink refused.
  bool End(RecordSink& sink, Tally& tally);

 private:
  enum class Rank : std::uint8_t { kNone, kOrganisation, kStructured, kFormatted };
  struct Dated {
    Occasion occasion;
    MonthDay date;
  };
  static constexpr std::size_t kMostGroup = 16;
  struct Group {
    char name[kMostGroup];
    std::size_t length;
    std::string_view View() const { return {name, length}; }
  };
  struct LabelledDate {
    Group group;
    std::optional<MonthDay> date;
  };
  struct Label {
    Group group;
    bool anniversary;
  };

  std::optional<BookFault> Take_Name(const ContentLine& line, Rank rank);
  std::optional<BookFault> Take_Date(const ContentLine& line, Occasion occasion,
                                     std::string_view value);
  void Note(Occasion occasion, std::optional<MonthDay> date);

  PropertyText& name_;
  PropertyText& candidate_;
  Rank rank_ = Rank::kNone;
  std::uint64_t name_line_ = 0;
  Dated dates_[kMostDates];
  std::size_t date_count_ = 0;
  std::uint64_t unread_ = 0;
  LabelledDate labelled_[kMostDates];
  std::size_t labelled_count_ = 0;
  Label labels_[kMostDates];
  std::size_t label_count_ = 0;
};

}  // namespace ostrevan::import
