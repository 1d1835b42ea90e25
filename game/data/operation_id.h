// Operation ids, the decimal number text and the time texts that game data and
// requests share.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace vantrel::game {

// A random UUID version 4 as 36 lower-case characters
// (xxxxxxxx-xxxx-4xxx-[89ab]xxx-xxxxxxxxxxxx). Unseeded ids come from the
// kernel's random source; a non-zero seed gives the same id for the same seed
// (tests and replays). Never fails.
std::string makeUuid(uint64_t seed = 0);

// The text as a whole decimal number; 0 when it is empty, holds anything but
// digits, or does not fit in 64 bits.
uint64_t parseUint64(std::string_view text);
// The same reading with its verdict: false (and `out` untouched) for an empty
// text, anything but digits, or a number beyond 64 bits.
bool readDecimalUint64(std::string_view text, uint64_t& out);

// `value` in decimal.
std::string decimalText(uint64_t value);

// "Y-M-DTh:m:s[.fff]" (the server's time texts, no zone applied) as milliseconds
// since 1970-01-01 UTC; -1 unless all six fields are there. Read the same
// whatever the process locale.
double parseIsoTime(std::string_view text);

// The wall clock in whole milliseconds since 1970-01-01 UTC.
double systemNowMs();

}  // namespace vantrel::game
