// The faults of the reminder file in the words a person reads on standard error: each names the
// line to open, says what is wrong, and shows the text it lies in.
#pragma once

#include <cstdint>

#include "platform/diagnostics.h"
#include "reminder_file/fault.h"
#include "reminder_file/message.h"

namespace ostrevan::reminder_file {

// Puts the line for `fault` into `message`, without the program's name.
void Word_Fault(const Fault& fault, Message& message);

// Puts the line for a reminder file that the system failed to open or read, with the system's
// words for `error_number`, into `message`.
void Word_System_Error(int error_number, Message& message);
// The same for a reminder file not opened, with a hint where it was `saved_with_extension`.
void Word_Not_Opened(int error_number, bool saved_with_extension, Message& message);

// Tells `diagnostics` of each fault as it is found; of the records passed over and of the
// occasions over several lines, the first few only, then at the end how many more came.
class FaultTeller final : public FaultSink {
 public:
  static constexpr std::uint64_t kEachTold = 5;

  explicit FaultTeller(platform::Diagnostics& diagnostics) : diagnostics_(diagnostics) {}
  void Found(const Fault& fault) override;
  void Entries_Ended() override;

 private:
  platform::Diagnostics& diagnostics_;
  std::uint64_t passed_over_ = 0;
  std::uint64_t occasions_of_lines_ = 0;
};

}  // namespace ostrevan::reminder_file
