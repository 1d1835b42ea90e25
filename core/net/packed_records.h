// Packed binary forms of EntityMove and EntityVitals (payload marker byte 1),
// rewritten into the JSON text that the entity stream decoders read.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vantrel::net {

inline constexpr uint8_t kPackedMarker = 1;

// JSON text of a packed move record, or nothing when its size does not match
// its flags (or it does not start with the marker).
std::optional<std::string> decodePackedMove(std::string_view payload);

// JSON text of a packed vitals record, or nothing when malformed.
std::optional<std::string> decodePackedVitals(std::string_view payload);

}  // namespace vantrel::net
