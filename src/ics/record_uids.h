// Names for the events of each record that stay the same from run to run, and when other records
// are added, removed or moved: a hash of the record, and how many identical records came before.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <string_view>

namespace ostrevan::ics {

struct RecordName {
  std::uint64_t hash;
  // How many identical records came before; for a record past the ones the table keeps, its
  // number in the file instead, which no other record of that hash has.
  std::uint64_t number;
};

// FNV-1a of the occasion's bytes as read, then of the month and day in decimal.
std::uint64_t Record_Hash(std::string_view occasion, std::int16_t month, std::int16_t day);

// Counts the records of one file by their hashes, in a table of fixed size, so that memory stays
// flat: identical records are counted among the first kMostKept different ones, and every record
// of a hash that the table does not keep is named by its number in the file.
class RecordNames {
 public:
  static constexpr std::uint32_t kMostKept = 12288;
  static constexpr std::uint32_t kSlots = 2 * kMostKept;

  // The table's memory is given by the system as it is first written to, so that a file of few
  // records takes little of it.
  RecordNames();
  RecordNames(const RecordNames&) = delete;
  RecordNames& operator=(const RecordNames&) = delete;
  ~RecordNames();
  // False when memory for the table ran out.
  bool Ready() const { return slots_ != nullptr; }

  RecordName Name(std::uint64_t hash);

 private:
  struct Slot {
    std::uint64_t hash;
    std::uint64_t count;  // 0 where the slot keeps no hash
  };
  Slot* slots_;
  std::uint32_t kept_ = 0;
  std::uint64_t records_ = 0;
};

}  // namespace ostrevan::ics
