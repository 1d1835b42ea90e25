// Building blocks of the realtime message encoders: values in the project's
// mutable JSON document (core/json_writer.h), and the adders of optional
// members. An optional member is written only when it holds a value, under its
// key; an empty one leaves the key out altogether, never null.
//
// Record encoders are found by name: for a record type R the encoders provide
// `JsonVal* toJsonValue(JsonDoc&, const R&)` (returning a new object, or
// nullptr when the document cannot allocate) in R's namespace, and addOptional
// takes std::optional<R> and std::optional<std::vector<R>> members with it.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "core/json_writer.h"

namespace vantrel::net {

// A number by the client's rule: null for NaN and the infinities, an integer
// when the value is whole and below 2^53 in magnitude, otherwise a real.
JsonVal* jsonNumberValue(JsonDoc& doc, double value);
// A string holding a copy of `text` with its exact length.
JsonVal* jsonStringValue(JsonDoc& doc, const std::string& text);
// `text` spliced in verbatim when written (it must be valid JSON); null when empty.
JsonVal* jsonRawValue(JsonDoc& doc, const std::string& text);

inline JsonVal* toJsonValue(JsonDoc& doc, double value) {
  return jsonNumberValue(doc, value);
}
inline JsonVal* toJsonValue(JsonDoc& doc, bool value) {
  return doc.boolean(value);
}
inline JsonVal* toJsonValue(JsonDoc& doc, const std::string& value) {
  return jsonStringValue(doc, value);
}

// A list of records: one element per record, null where a record's encoder
// could not allocate, so the array keeps one element per record.
template <class R>
JsonVal* toJsonValue(JsonDoc& doc, const std::vector<R>& records) {
  JsonVal* array = doc.arr();
  if (array == nullptr) return nullptr;
  for (const R& record : records) {
    JsonVal* element = toJsonValue(doc, record);
    if (element == nullptr) element = doc.null();
    doc.arr_append(array, element);
  }
  return array;
}

namespace detail {
// Appends the member when the value and the target are usable; a member that
// cannot be allocated is left out and the document stays usable.
void addMember(JsonDoc& doc, JsonVal* object, const char* key, JsonVal* value);
}  // namespace detail

template <class T>
void addOptional(JsonDoc& doc, JsonVal* object, const char* key, const std::optional<T>& value) {
  if (!value) return;
  detail::addMember(doc, object, key, toJsonValue(doc, *value));
}

// Adds a member holding JSON text spliced in as it is (null when the text is empty).
void addOptionalRaw(JsonDoc& doc, JsonVal* object, const char* key, const std::optional<std::string>& value);

// Always adds the member, true or false.
void addBool(JsonDoc& doc, JsonVal* object, const char* key, bool value);

}  // namespace vantrel::net
