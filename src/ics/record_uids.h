// Names for the events of each record that stay the same from run to run, and when other records
// are added, removed or moved: a hash of the record, and how many identical records came before.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "shared/record_hash.h"

namespace ostrevan::ics {

struct RecordName {
  std::uint64_t hash;
  std::uint32_t identical_before;
};

using shared::Record_Hash;

// Counts the records of one file by their hashes, in a table of fixed size, so that memory stays
// flat. Identical records are told apart among the first kMostKept different ones; past those, a
// record that is not among them counts as the first of its kind.
class RecordNames {
 public:
  static constexpr std::uint32_t kSlots = 1 << 14;
  static constexpr std::uint32_t kMostKept = kSlots / 4 * 3;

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
    std::uint64_t hash;  // 0 where none is kept; a hash of 0 is kept as 1
    std::uint32_t count;
  };
  Slot* slots_;
  std::uint32_t kept_ = 0;
};

}  // namespace ostrevan::ics
