// The client's one JSON value type: parsed from text, looked up, built and
// written back. A plain value: copied, moved and compared like a string.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace vantrel::net {

class JsonWriter;

// All members are public and present at once; `type` says which one carries the
// value, and the others stay false, 0, 0.0 or empty. Objects are ordered lists
// of members: insertion order is kept, duplicate keys are kept, and lookups
// take the first member with the key.
struct Json {
  enum class Type : uint8_t { Null = 0, Bool = 1, Int = 2, Double = 3, String = 4, Array = 5, Object = 6 };

  Type type = Type::Null;
  bool boolValue = false;
  int64_t intValue = 0;
  double doubleValue = 0.0;
  std::string stringValue;
  std::vector<Json> arrayValue;
  std::vector<std::pair<std::string, Json>> objectValue;

  // User-provided on purpose: value-initialised elements (emplace_back(),
  // resize) then take the member initialisers alone, not a zero fill of the
  // whole value first; the parser builds thousands of them per message.
  Json() noexcept {}
  Json(std::nullptr_t) {}
  Json(bool value) : type(Type::Bool), boolValue(value) {}
  Json(int64_t value) : type(Type::Int), intValue(value) {}
  // Any other integer type: signed values and unsigned ones up to 2^63 - 1 are
  // integers; larger unsigned values become doubles, as the parser stores them.
  template <typename I,
            std::enable_if_t<std::is_integral_v<I> && !std::is_same_v<I, bool> && !std::is_same_v<I, int64_t>,
                             int> = 0>
  Json(I value) {
    if constexpr (std::is_signed_v<I>) {
      type = Type::Int;
      intValue = value;
    } else if (static_cast<uint64_t>(value) <= static_cast<uint64_t>(INT64_MAX)) {
      type = Type::Int;
      intValue = static_cast<int64_t>(value);
    } else {
      type = Type::Double;
      doubleValue = static_cast<double>(value);
    }
  }
  // Kept as a double whatever its value (integral, NaN or infinite).
  Json(double value) : type(Type::Double), doubleValue(value) {}
  Json(std::string value) : type(Type::String), stringValue(std::move(value)) {}
  // A literal is a string, never the bool its pointer would convert to.
  Json(const char* value) : type(Type::String), stringValue(value ? value : "") {}

  static Json array() {
    Json j;
    j.type = Type::Array;
    return j;
  }
  static Json object() {
    Json j;
    j.type = Type::Object;
    return j;
  }

  // Member operations work on objectValue whatever the tag and never change it.
  // find: the first member's value, or nullptr; valid until the object changes.
  const Json* find(std::string_view key) const;
  bool contains(std::string_view key) const { return find(key) != nullptr; }
  // Replaces the value of the first member with `key` in place, or appends one.
  void set(std::string_view key, Json value);
  // Removes the first member with `key`, keeping the order of the rest.
  bool erase(std::string_view key);

  // The document in `text` (a leading UTF-8 byte order mark is skipped), or no
  // value for anything that is not exactly one valid JSON document: empty text,
  // invalid UTF-8, bad syntax, trailing content, nesting deeper than 1,024,
  // integers outside -2^63 .. 2^64 - 1. Integers above 2^63 - 1 become doubles.
  static std::optional<Json> parse(std::string_view text);
  // Compact text: integral doubles below 2^53 in magnitude as integers, NaN and
  // infinities as null, invalid UTF-8 in strings and keys as U+FFFD.
  std::string dump() const;

  bool isNumber() const { return type == Type::Int || type == Type::Double; }
  // The number as a double (0.0 for values that are not numbers).
  double asDouble() const;
  // The number as an integer: doubles are truncated toward zero and saturate
  // at the 64-bit limits; NaN and values that are not numbers give 0.
  int64_t asInt64() const;
  // The number in `value`, or `fallback` for nullptr or a value of another kind.
  static double numberOr(const Json* value, double fallback);

  // Deep comparison. Numbers compare by value in any mix of integer and double
  // (1 equals 1.0, NaN equals nothing); objects compare member by member by key,
  // in any order.
  friend bool operator==(const Json& a, const Json& b);
};

// A copy of the string in `value`; empty for nullptr or a value of another kind.
std::string jsonString(const Json* value);

// Writes `value` into a stream being built by an encoder (same text as dump).
void writeJson(JsonWriter& writer, const Json& value);

}  // namespace vantrel::net
