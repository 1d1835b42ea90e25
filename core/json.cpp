#include "core/json.h"

#include <simdjson.h>

#include <new>
#include <tuple>

#include "core/json_writer.h"
#include "core/text.h"

namespace vantrel::net {

namespace {

// Texts up to this size go through the calling thread's own parser, whose
// buffers are kept and reused; larger ones get a parser of their own so that
// the per-thread buffers never grow past this bound.
constexpr size_t kThreadParserLimit = 256 * 1024;

void fromDom(Json& out, simdjson::dom::element element);

// Fills `out` (a fresh null value) from a DOM element. Scalars are handled
// here, inline in their container's loop; only containers recurse. Values are
// built in place inside their parent's vectors: no temporary Json is moved.
inline __attribute__((always_inline)) void fill(Json& out, simdjson::dom::element element) {
  using simdjson::dom::element_type;
  switch (element.type()) {
    case element_type::STRING:
      out.type = Json::Type::String;
      out.stringValue.assign(element.get_string().value_unsafe());
      break;
    case element_type::INT64:
      out.type = Json::Type::Int;
      out.intValue = element.get_int64().value_unsafe();
      break;
    case element_type::UINT64:
      // Only integers above 2^63 - 1 are reported as unsigned.
      out.type = Json::Type::Double;
      out.doubleValue = static_cast<double>(element.get_uint64().value_unsafe());
      break;
    case element_type::DOUBLE:
      out.type = Json::Type::Double;
      out.doubleValue = element.get_double().value_unsafe();
      break;
    case element_type::BOOL:
      out.type = Json::Type::Bool;
      out.boolValue = element.get_bool().value_unsafe();
      break;
    case element_type::OBJECT:
    case element_type::ARRAY:
      fromDom(out, element);
      break;
    case element_type::NULL_VALUE:
    default:
      break;
  }
}

void fromDom(Json& out, simdjson::dom::element element) {
  if (element.type() == simdjson::dom::element_type::OBJECT) {
    out.type = Json::Type::Object;
    simdjson::dom::object object = element.get_object().value_unsafe();
    out.objectValue.reserve(object.size());
    for (simdjson::dom::key_value_pair member : object) {
      auto& slot = out.objectValue.emplace_back(std::piecewise_construct, std::forward_as_tuple(member.key),
                                                std::forward_as_tuple());
      fill(slot.second, member.value);
    }
  } else if (element.type() == simdjson::dom::element_type::ARRAY) {
    out.type = Json::Type::Array;
    simdjson::dom::array array = element.get_array().value_unsafe();
    out.arrayValue.reserve(array.size());
    for (simdjson::dom::element child : array) fill(out.arrayValue.emplace_back(), child);
  } else {
    fill(out, element);
  }
}

std::optional<Json> parseWith(simdjson::dom::parser& parser, const char* data, size_t size) {
  // The parser copies the text into its own padded buffer (reused between calls)
  // because it reads past the end of its input in blocks.
  // Empty text is no document; the parser would also copy from a null pointer.
  if (size == 0) return std::nullopt;
  simdjson::dom::element root;
  if (parser.parse(data, size, true).get(root) != simdjson::SUCCESS) return std::nullopt;
  try {
    std::optional<Json> out(std::in_place);
    fromDom(*out, root);
    return out;
  } catch (const std::bad_alloc&) {
    return std::nullopt;  // exhausted memory is a failed parse, never a partial value
  }
}

void writeValue(JsonWriter& w, const Json& value) {
  switch (value.type) {
    case Json::Type::Bool:
      w.boolean(value.boolValue);
      break;
    case Json::Type::Int:
      w.sint(value.intValue);
      break;
    case Json::Type::Double:
      w.number(value.doubleValue);
      break;
    case Json::Type::String:
      w.str(value.stringValue);
      break;
    case Json::Type::Array:
      w.beginArray();
      for (const Json& element : value.arrayValue) writeValue(w, element);
      w.endArray();
      break;
    case Json::Type::Object:
      w.beginObject();
      for (const auto& [key, member] : value.objectValue) {
        w.key(key);
        writeValue(w, member);
      }
      w.endObject();
      break;
    case Json::Type::Null:
    default:
      w.null();
      break;
  }
}

using Members = std::vector<std::pair<std::string, Json>>;

// Members match by key in any order. A key that occurs several times matches by
// occurrence (the second "a" on one side with the second "a" on the other), so
// that an object with duplicate keys still equals itself.
bool objectsEqual(const Members& a, const Members& b) {
  if (a.size() != b.size()) return false;
  size_t same = 0;  // the common case: the same keys in the same order
  while (same < a.size() && a[same].first == b[same].first) ++same;
  for (size_t i = 0; i < same; ++i) {
    if (!(a[i].second == b[i].second)) return false;
  }
  for (size_t i = same; i < a.size(); ++i) {
    const std::string& key = a[i].first;
    size_t occurrence = 0;
    for (size_t j = 0; j < i; ++j) occurrence += a[j].first == key;
    const Json* match = nullptr;
    for (const auto& member : b) {
      if (member.first == key && occurrence-- == 0) {
        match = &member.second;
        break;
      }
    }
    if (!match || !(*match == a[i].second)) return false;
  }
  return true;
}

}  // namespace

const Json* Json::find(std::string_view key) const {
  for (const auto& member : objectValue) {
    if (member.first == key) return &member.second;
  }
  return nullptr;
}

void Json::set(std::string_view key, Json value) {
  for (auto& member : objectValue) {
    if (member.first == key) {
      member.second = std::move(value);
      return;
    }
  }
  objectValue.emplace_back(std::string(key), std::move(value));
}

bool Json::erase(std::string_view key) {
  for (auto it = objectValue.begin(); it != objectValue.end(); ++it) {
    if (it->first == key) {
      objectValue.erase(it);
      return true;
    }
  }
  return false;
}

std::optional<Json> Json::parse(std::string_view text) {
  const char* data = text.data();
  size_t size = text.size();
  if (size > 2 && static_cast<unsigned char>(data[0]) == 0xEF &&
      static_cast<unsigned char>(data[1]) == 0xBB && static_cast<unsigned char>(data[2]) == 0xBF) {
    data += 3;
    size -= 3;
  }
  // The bound applies to the text as given, byte order mark included.
  if (text.size() <= kThreadParserLimit) {
    thread_local simdjson::dom::parser threadParser;
    return parseWith(threadParser, data, size);
  }
  simdjson::dom::parser parser;
  return parseWith(parser, data, size);
}

std::string Json::dump() const {
  std::string out;
  JsonWriter w(out);
  writeValue(w, *this);
  return out;
}

double Json::asDouble() const {
  if (type == Type::Int) return static_cast<double>(intValue);
  if (type == Type::Double) return doubleValue;
  return 0.0;
}

int64_t Json::asInt64() const {
  if (type == Type::Int) return intValue;
  if (type == Type::Double) return saturatingCast<int64_t>(doubleValue);
  return 0;
}

double Json::numberOr(const Json* value, double fallback) {
  return value && value->isNumber() ? value->asDouble() : fallback;
}

bool operator==(const Json& a, const Json& b) {
  if (a.isNumber() && b.isNumber()) {
    // Two integers compare exactly: as doubles, distinct values above 2^53
    // would look equal.
    if (a.type == Json::Type::Int && b.type == Json::Type::Int) return a.intValue == b.intValue;
    return a.asDouble() == b.asDouble();  // false when either is NaN
  }
  if (a.type != b.type) return false;
  switch (a.type) {
    case Json::Type::Bool:
      return a.boolValue == b.boolValue;
    case Json::Type::String:
      return a.stringValue == b.stringValue;
    case Json::Type::Array:
      return a.arrayValue == b.arrayValue;
    case Json::Type::Object:
      return objectsEqual(a.objectValue, b.objectValue);
    case Json::Type::Null:
    default:
      return true;
  }
}

std::string jsonString(const Json* value) {
  return value && value->type == Json::Type::String ? value->stringValue : std::string();
}

void writeJson(JsonWriter& writer, const Json& value) {
  writeValue(writer, value);
}

}  // namespace vantrel::net
