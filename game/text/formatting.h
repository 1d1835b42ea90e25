// Display texts of numbers and times, the readers of numbers and times in
// server text, the wall clock, and the operation id that tags requests.
// Pure functions apart from the clock and the random source; none throws.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace vantrel::game {

class StringTable;

// The words formatDuration writes after each number, and the gap between a
// number and its word. The defaults are the English fallbacks.
struct DurationUnits {
  std::string day = "d";
  std::string hour = "h";
  std::string minute = "m";
  std::string second = "s";
  std::string gap;
};

// The unit words from the string table ("dur.day", "dur.hour", "dur.minute",
// "dur.second", "dur.gap"), each with its English fallback.
DurationUnits durationUnitsFrom(const StringTable& table);

// A duration as one to four number-and-word parts joined by one space ("1d 4h",
// "25m 3s"): from the largest non-zero unit (seconds when all are zero) for
// max(maxParts, 1) units but never past seconds, zero parts after the first
// left out. Negative durations count as 0; NaN and infinities give "".
// Milliseconds are rounded to whole ones, then to whole seconds up (roundUp)
// or down.
std::string formatDuration(double ms, const DurationUnits& units, int maxParts, bool roundUp);

// Remaining time of a cooldown overlay: "" at or below 0.05 s, tenths ("0.4")
// below 1 s, whole seconds below 60 ("7"), then "m:ss" or "h:mm:ss", all
// rounded up.
std::string formatCooldown(double seconds);

// Decimal digits with ',' between groups of three ("1,234,567").
std::string formatThousands(uint64_t value);

// The colour of a money amount by its size, "#ffffff" below 10,000 up to
// "#8bffe5" from 100,000,000,000 on.
const char* amountColour(uint64_t amount);

// The template with every "{0}", "{1}" and "{2}" replaced by a0, a1 and a2.
std::string fillTemplate3(const std::string& tmpl, const std::string& a0, const std::string& a1,
                          const std::string& a2);

// A random UUID version 4 as 36 lower-case characters
// (xxxxxxxx-xxxx-4xxx-[89ab]xxx-xxxxxxxxxxxx). Unseeded ids come from the
// kernel's random source (getrandom, safe from any thread without a lock); a
// non-zero seed draws two values from a fresh MT19937-64 seeded with it, so the
// same seed always gives the same id (tests and replays). Never fails.
std::string makeUuid(uint64_t seed = 0);

// The text as a whole decimal number; 0 when it is empty, holds anything but
// digits, or does not fit in 64 bits. The first byte must be a digit: a sign or
// a blank is no number here ("-1" would otherwise read as 2^64 - 1).
uint64_t parseUint64(std::string_view text);
// The same reading with its verdict: false (and `out` untouched) for an empty
// text, anything but digits, or a number beyond 64 bits.
bool readDecimalUint64(std::string_view text, uint64_t& out);

// `value` in decimal.
std::string decimalText(uint64_t value);

// "Y-M-DTh:m:s[.fff]" (the server's time texts, no zone applied) as milliseconds
// since 1970-01-01 UTC; -1 unless all six fields are there. Whatever follows
// the seconds (a "Z", an offset) is ignored, so every time is taken as UTC;
// fields are not range-checked. Read the same whatever the process locale.
double parseIsoTime(std::string_view text);

// The wall clock in whole milliseconds since 1970-01-01 UTC.
double systemNowMs();

}  // namespace vantrel::game
