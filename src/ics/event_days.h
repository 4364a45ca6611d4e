// The lines that give each event of a record its days, DTSTART and RRULE, made once for each
// month and day of a file's records, as a file holds the same dates again and again.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace ostrevan::ics {

// The lines of one event, each ended.
struct DateLines {
  static constexpr std::size_t kMost = 74;
  char text[kMost];
  std::uint8_t size;
  std::string_view View() const { return {text, size}; }
};

class EventDays {
 public:
  EventDays();
  EventDays(const EventDays&) = delete;
  EventDays& operator=(const EventDays&) = delete;
  ~EventDays();
  // False when memory for the table ran out.
  bool Ready() const { return slots_ != nullptr; }

  // Of a record of `month` and `day` as read, the lines of each of its events, until the next
  // call: none for a record the page never lists, and no value when memory ran out.
  std::optional<std::span<const DateLines>> Of(std::int16_t month, std::int16_t day);

 private:
  struct Slot {
    std::uint32_t first;
    std::uint8_t count;
    bool known;
  };
  Slot* slots_;
  DateLines* lines_ = nullptr;
  std::uint32_t used_ = 0;
  std::uint32_t capacity_ = 0;
};

}  // namespace ostrevan::ics
