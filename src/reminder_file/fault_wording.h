// The faults of the reminder file in a person's words: the line to open, what is wrong, the text.
#pragma once

#include <cstdint>

#include "platform/diagnostics.h"
#include "reminder_file/fault.h"
#include "reminder_file/message.h"

namespace ostrevan::reminder_file {

void Word_Fault(const Fault& fault, Message& message);
// The reminder file could not be opened; `saved_with_extension` adds the hint to rename it.
void Word_Not_Opened(int error_number, bool saved_with_extension, Message& message);

// Tells each fault as it is found; of the records passed over and of the occasions over several
// lines, the first few only, then at the end how many more came. Notes any fault that leaves a
// record out of what was read: every one but a line without ";" that joins the next record.
class FaultTeller final : public FaultSink {
 public:
  static constexpr std::uint64_t kEachTold = 5;

  explicit FaultTeller(platform::Diagnostics& diagnostics) : diagnostics_(diagnostics) {}
  void Found(const Fault& fault) override;
  void Entries_Ended() override;
  bool Record_Left_Out() const { return record_left_out_; }

 private:
  platform::Diagnostics& diagnostics_;
  std::uint64_t passed_over_ = 0;
  std::uint64_t occasions_of_lines_ = 0;
  bool record_left_out_ = false;
};

}  // namespace ostrevan::reminder_file
