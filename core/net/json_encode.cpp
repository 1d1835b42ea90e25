#include "core/net/json_encode.h"

#include <cstring>

namespace vantrel::net {

JsonVal* jsonNumberValue(JsonDoc& doc, double value) {
  return doc.number(value);
}

JsonVal* jsonStringValue(JsonDoc& doc, const std::string& text) {
  return doc.str(text);
}

JsonVal* jsonRawValue(JsonDoc& doc, const std::string& text) {
  return text.empty() ? doc.null() : doc.raw(text);
}

namespace detail {

void addMember(JsonDoc& doc, JsonVal* object, const char* key, JsonVal* value) {
  if (value == nullptr || key == nullptr) return;
  if (object == nullptr || !object->isObject()) return;
  doc.obj_add(object, std::string_view(key, std::strlen(key)), value);
}

}  // namespace detail

void addOptionalRaw(JsonDoc& doc, JsonVal* object, const char* key, const std::optional<std::string>& value) {
  if (!value) return;
  detail::addMember(doc, object, key, jsonRawValue(doc, *value));
}

void addBool(JsonDoc& doc, JsonVal* object, const char* key, bool value) {
  detail::addMember(doc, object, key, doc.boolean(value));
}

}  // namespace vantrel::net
