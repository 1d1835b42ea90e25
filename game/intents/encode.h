// Writing intent records as compact JSON.
//
// Every record is a plain struct generated from a member list (see records.h)
// with a visitMembers() that hands each member to a visitor as (key, value), in
// table order. One generic encoder walks that list, so the key order, the
// left-out empty optionals and the number form are the same for every record:
//
//   double                   the client's number rule: NaN/inf null, whole values
//                            below 2^53 as integers (-0 as 0), others as reals
//   std::string              a JSON string at full length (NULs escaped); bytes
//                            that are not UTF-8 become U+FFFD, never a failed write
//   bool                     true / false
//   RawJson                  the kept JSON text spliced in unchanged; empty -> null
//   nested record            an object by that record's members
//   std::vector<T>           an array of T
//   std::optional<T>         T when engaged; otherwise the member is left out
#pragma once

#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "core/json_writer.h"

namespace vantrel::net::proto {

// JSON text taken unchanged from a message received earlier.
struct RawJson {
  std::string text;
  friend bool operator==(const RawJson&, const RawJson&) = default;
};

namespace encode_detail {
template <class T>
struct IsOptional : std::false_type {};
template <class T>
struct IsOptional<std::optional<T>> : std::true_type {};
template <class T>
struct IsVector : std::false_type {};
template <class T, class A>
struct IsVector<std::vector<T, A>> : std::true_type {};
}  // namespace encode_detail

template <class R>
void encode(net::JsonWriter& writer, const R& record);

template <class T>
void encodeValue(net::JsonWriter& writer, const T& value) {
  if constexpr (std::is_same_v<T, double>) {
    writer.number(value);
  } else if constexpr (std::is_same_v<T, bool>) {
    writer.boolean(value);
  } else if constexpr (std::is_same_v<T, std::string>) {
    writer.str(value);
  } else if constexpr (std::is_same_v<T, RawJson>) {
    writer.raw(value.text);
  } else if constexpr (encode_detail::IsVector<T>::value) {
    writer.beginArray();
    for (const auto& element : value) encodeValue(writer, element);
    writer.endArray();
  } else {
    encode(writer, value);
  }
}

// Adds `record` to the writer as one object, members in table order.
template <class R>
void encode(net::JsonWriter& writer, const R& record) {
  writer.beginObject();
  record.visitMembers([&writer](std::string_view key, const auto& value) {
    using T = std::decay_t<decltype(value)>;
    if constexpr (encode_detail::IsOptional<T>::value) {
      if (!value) return;
      writer.key(key);
      encodeValue(writer, *value);
    } else {
      writer.key(key);
      encodeValue(writer, value);
    }
  });
  writer.endObject();
}

// The record's compact JSON text. The only failure left is running out of
// memory, which gives "null" (never an empty text).
template <class R>
std::string toJsonText(const R& record) noexcept {
  try {
    std::string out;
    out.reserve(96);
    net::JsonWriter writer(out);
    encode(writer, record);
    return out;
  } catch (const std::bad_alloc&) {
    return "null";  // fits the string's inline buffer: no allocation
  }
}

}  // namespace vantrel::net::proto

// Declares a record struct from its member list LIST(F), each entry F(type, key):
// the members in order, named after their JSON keys, and visitMembers().
#define VANTREL_INTENT_MEMBER(type, key) type key{};
#define VANTREL_INTENT_VISIT(type, key) visit(#key, key);
#define VANTREL_INTENT_RECORD(Name, LIST)                   \
  struct Name {                                             \
    LIST(VANTREL_INTENT_MEMBER)                             \
    template <class V>                                      \
    void visitMembers(V&& visit) const {                    \
      LIST(VANTREL_INTENT_VISIT)                            \
    }                                                       \
    friend bool operator==(const Name&, const Name&) = default; \
  };
