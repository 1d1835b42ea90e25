// Small readers for the alchemy results: one named member of a Json object with
// a fallback, and the identifier after a bracketed tag such as "[UIU1 : NAME]".
#pragma once

#include <cstdint>
#include <string>

#include "core/json.h"

namespace vantrel::game {

// The identifier (A-Z, 0-9, '_') after the first "[ TAG : " whose identifier is
// not empty; empty when none. `tag` must have exactly four characters.
std::string findTaggedIdentifier(const std::string& text, const char* tag);

// The member's number; `fallback` when it is missing or not a number.
double memberNumber(const net::Json& object, const char* key, double fallback);
// The member's text; empty when it is missing or not a string.
std::string memberText(const net::Json& object, const char* key);
// The member's number truncated toward zero; 0 when missing or not a number.
// Values outside the int32 range saturate at its limits (NaN gives 0).
int32_t memberInt(const net::Json& object, const char* key);

}  // namespace vantrel::game
