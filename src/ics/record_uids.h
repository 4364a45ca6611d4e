// Names for the events of each record that stay the same from run to run, and when other records
// are added, removed or moved: a hash of the record, and how many identical records came before.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <memory>

#include "shared/record_hash.h"

namespace ostrevan::ics {

struct RecordName {
  std::uint64_t hash;
  // How many identical records came before; for a record past the ones the table keeps, its
  // number in the file instead, which no other record of that hash has.
  std::uint64_t number;
};

using shared::Record_Hash;

// Counts the records of one file by their hashes, in a table of fixed size, so that memory stays
// flat: identical records are counted among the first kMostKept different ones, and every record
// of a hash that the table does not keep is named by its number in the file.
class RecordNames {
 public:
  static constexpr std::uint32_t kMostKept = 12288;
  static constexpr std::uint32_t kSlots = 2 * kMostKept;

  // False when memory for the table ran out.
  bool Ready() const { return slots_ != nullptr; }

  RecordName Name(std::uint64_t hash);

 private:
  struct Slot {
    std::uint64_t hash;
    std::uint64_t count;  // 0 where the slot keeps no hash
  };
  struct Free {
    void operator()(Slot* slots) const { std::free(slots); }
  };
  // Given by the system as it is first written to, so that a file of few records takes little.
  std::unique_ptr<Slot[], Free> slots_{static_cast<Slot*>(std::calloc(kSlots, sizeof(Slot)))};
  std::uint32_t kept_ = 0;
  std::uint64_t records_ = 0;
};

}  // namespace ostrevan::ics
