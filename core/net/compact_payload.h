// Compact binary payloads: a tagged encoding of one JSON value that the game
// server may send in place of JSON text (payload marker byte 2). The client only
// reads this form; it turns it back into compact JSON text on the socket thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vantrel::net {

// Marker byte that opens a compact payload.
inline constexpr uint8_t kCompactMarker = 2;
// Containers may nest this many levels below the top value.
inline constexpr int kCompactMaxDepth = 512;
// Upper bound of the JSON text of one payload. References to strings defined
// earlier in the payload let a few bytes expand into a long text; a payload whose
// text would pass this bound is refused like any malformed one.
inline constexpr size_t kCompactMaxTextBytes = size_t(16) << 20;
// Number of entries of the fixed key dictionary (references 1..kKeyDictionarySize).
inline constexpr size_t kKeyDictionarySize = 1091;

// JSON text of a compact payload, or nothing when the payload is malformed
// (wrong marker, bad tag, truncated value, nesting too deep, trailing bytes).
std::optional<std::string> decodeCompact(std::string_view payload);

// Entry `number` (1-based) of the key dictionary; empty for numbers outside it.
std::string_view keyDictionaryEntry(size_t number);

// Number writers shared with the packed records.
namespace compact {

// A value in hundredths as the shortest decimal: 150 -> 1.5, 5 -> 0.05,
// -250 -> -2.5, 300 -> 3.
void appendHundredths(std::string& out, int64_t hundredths);

// The shortest "%.*g" text (precision 1..17) that reads back to the same double.
// NaN and the infinities have no JSON form: they are written as null.
void appendDouble(std::string& out, double value);

// A JSON string literal: quote and backslash escaped, bytes below 0x20 as
// \u00XX, every other byte copied unchanged.
void appendQuoted(std::string& out, std::string_view text);

}  // namespace compact
}  // namespace vantrel::net
