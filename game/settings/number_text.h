// Locale-independent reading of the leading number of a text, as the settings
// and teleport files need it: leading white space, an optional sign, then the
// longest number prefix; nothing after it is looked at.
#pragma once

#include <cstdint>
#include <string_view>

namespace vantrel::game {

// Decimal integer prefix; 0 without digits; saturates at the int32 limits.
int32_t leadingInt(std::string_view text);
// Decimal unsigned prefix read the way a C library with a 32-bit unsigned long
// reads it (strtoul, base 10): a leading '-' negates modulo 2^32, and any
// magnitude beyond 32 bits gives 4294967295 whatever the sign; 0 without digits.
uint32_t leadingUint32(std::string_view text);
// Decimal real prefix (digits, optional fraction and exponent); 0 without one.
// Reads '.' as the decimal point whatever the process locale says.
double leadingDouble(std::string_view text);

}  // namespace vantrel::game
