// A record's identity as the house tells records apart: a hash of its occasion's bytes, month and
// day. The export names its events by it, the import finds by it what dates holds already.
#pragma once

#include <cstdint>
#include <string_view>

namespace ostrevan::shared {

// FNV-1a of the occasion's bytes as read, then of the month and day in decimal.
std::uint64_t Record_Hash(std::string_view occasion, std::int16_t month, std::int16_t day);

}  // namespace ostrevan::shared
