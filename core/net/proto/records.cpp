#include <cstring>
#include <new>

#include "core/net/proto/readers.h"

namespace vantrel::net::proto {
namespace {

using simdjson::dom::element;
using simdjson::dom::element_type;

// How a member's value is read: by its C++ type, or kept as minified JSON.
enum class Kind { plain, raw };

constexpr uint8_t kBom[3] = {0xEF, 0xBB, 0xBF};

bool readValue(element e, double& out, Kind) {
  switch (e.type()) {
    case element_type::INT64:
      out = double(int64_t(e));
      return true;
    case element_type::UINT64:
      out = double(uint64_t(e));
      return true;
    case element_type::DOUBLE:
      out = double(e);
      return true;
    default:
      return false;
  }
}

bool readValue(element e, bool& out, Kind) {
  if (e.type() != element_type::BOOL) return false;
  out = bool(e);
  return true;
}

bool readValue(element e, std::string& out, Kind kind) {
  if (kind == Kind::raw) {
    out = simdjson::minify(e);  // any value, null included
    return true;
  }
  if (e.type() != element_type::STRING) return false;
  out.assign(std::string_view(e));
  return true;
}

template <class R>
requires requires(element e, R& r) {
  readRecord(e, r);
}
bool readValue(element e, R& out, Kind) {
  // Every record reached here is freshly value-initialised (the decoded
  // message, a new list element or a new optional): resetting it again would
  // build and move a whole record, kilobytes for an actor.
  return readRecord(e, out);
}

template <class T>
bool readValue(element e, std::vector<T>& out, Kind kind);

template <class T>
bool readValue(element e, std::optional<T>& out, Kind kind) {
  if (e.is_null()) {
    out.reset();
    return true;
  }
  out.emplace();  // a fresh value: nothing of an earlier one survives
  return readValue(e, *out, kind);
}

template <class T>
bool readValue(element e, std::vector<T>& out, Kind kind) {
  if (e.type() != element_type::ARRAY) return false;
  out.clear();
  const simdjson::dom::array items(e);
  out.reserve(items.size());
  for (element item : items) {
    out.emplace_back();
    if (!readValue(item, out.back(), kind)) return false;
  }
  return true;
}

// A missing key leaves the member as it is; the first member with the key wins.
template <class T>
bool readMember(const simdjson::dom::object& object, std::string_view key, T& member, Kind kind) {
  element value;
  if (object.at_key(key).get(value) != simdjson::SUCCESS) return true;
  return readValue(value, member, kind);
}

// Messages up to this size go through the calling thread's own parser, whose
// buffers are kept and reused (the entity stream decodes thousands a second);
// larger ones get a parser of their own so the kept buffers stay bounded.
constexpr size_t kThreadParserLimit = 256 * 1024;

template <class R>
bool decodeWith(simdjson::dom::parser& parser, std::string_view json, R& out) {
  // The parser copies the text into its own padded buffer, reused between calls.
  element root;
  if (parser.parse(json.data(), json.size(), true).get(root) != simdjson::SUCCESS) return false;
  return readRecord(root, out);
}

template <class R>
bool decodeText(std::string_view json, R& out) {
  if (json.size() >= 3 && std::memcmp(json.data(), kBom, 3) == 0) json.remove_prefix(3);
  try {
    if (json.size() <= kThreadParserLimit) {
      thread_local simdjson::dom::parser threadParser;
      return decodeWith(threadParser, json, out);
    }
    simdjson::dom::parser parser;
    return decodeWith(parser, json, out);
  } catch (const std::bad_alloc&) {
    return false;
  }
}

}  // namespace

// Each reader is generated from its record's member list.
#define VANTREL_PROTO_READ_MEMBER(kind, type, key) \
  if (!readMember(object, #key, out.key, Kind::kind)) return false;
#define VANTREL_PROTO_DEFINE_READER(Name, LIST)                              \
  bool read##Name(simdjson::dom::element element, Name& out) {               \
    simdjson::dom::object object;                                            \
    if (element.get_object().get(object) != simdjson::SUCCESS) return false; \
    LIST(VANTREL_PROTO_READ_MEMBER)                                          \
    return true;                                                             \
  }
VANTREL_PROTO_RECORDS(VANTREL_PROTO_DEFINE_READER)
#undef VANTREL_PROTO_DEFINE_READER
#undef VANTREL_PROTO_READ_MEMBER

#define VANTREL_PROTO_DEFINE_DECODE(Name)         \
  bool decode(std::string_view json, Name& out) { \
    return decodeText(json, out);                 \
  }
VANTREL_PROTO_MESSAGES(VANTREL_PROTO_DEFINE_DECODE)
#undef VANTREL_PROTO_DEFINE_DECODE

}  // namespace vantrel::net::proto
