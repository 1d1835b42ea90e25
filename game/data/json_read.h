// Readers of message members for the game models: a member that is missing
// or of another kind counts as absent; numbers come from JSON integers or
// doubles and integer fields truncate toward zero, saturating at their limits.
#pragma once

#include <cstdint>
#include <limits>
#include <string>
#include <type_traits>
#include <vector>

#include "core/json.h"
#include "core/text.h"

namespace vantrel::game::json_read {

inline const net::Json* member(const net::Json& object, const char* key) {
  return object.type == net::Json::Type::Object ? object.find(key) : nullptr;
}
inline bool isNumber(const net::Json* v) { return v && v->isNumber(); }
inline bool isString(const net::Json* v) { return v && v->type == net::Json::Type::String; }
inline bool isBool(const net::Json* v) { return v && v->type == net::Json::Type::Bool; }

inline double number(const net::Json* v, double fallback = 0.0) { return isNumber(v) ? v->asDouble() : fallback; }

template <class Int>
Int integer(const net::Json* v, Int fallback = 0) {
  if (!isNumber(v)) return fallback;
  if (v->type == net::Json::Type::Int) {
    if constexpr (std::is_signed_v<Int>) {
      if (v->intValue < std::numeric_limits<Int>::min()) return std::numeric_limits<Int>::min();
      if (v->intValue > std::numeric_limits<Int>::max()) return std::numeric_limits<Int>::max();
    } else {
      if (v->intValue < 0) return 0;
      if (static_cast<uint64_t>(v->intValue) > std::numeric_limits<Int>::max()) return std::numeric_limits<Int>::max();
    }
    return static_cast<Int>(v->intValue);
  }
  return saturatingCast<Int>(v->doubleValue);
}

inline bool boolean(const net::Json* v, bool fallback) { return isBool(v) ? v->boolValue : fallback; }
inline std::string text(const net::Json* v) { return isString(v) ? v->stringValue : std::string(); }

}  // namespace vantrel::game::json_read

namespace vantrel::game {

// The string elements of an array, in order, other elements skipped; empty for
// anything that is not an array. (Numbers with a fallback: net::Json::numberOr.)
inline std::vector<std::string> jsonStringArray(const net::Json* v) {
  std::vector<std::string> out;
  if (!v || v->type != net::Json::Type::Array) return out;
  for (const net::Json& element : v->arrayValue)
    if (element.type == net::Json::Type::String) out.push_back(element.stringValue);
  return out;
}

}  // namespace vantrel::game
