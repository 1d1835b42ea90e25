#include "game/intents/snapshot_encode.h"

#include <new>
#include <optional>
#include <type_traits>
#include <vector>

namespace vantrel::net::proto {
namespace {

// How a member is written: by its C++ type, or as kept JSON text.
enum class Kind { plain, raw };

void put(net::JsonWriter& writer, double value, Kind) { writer.number(value); }
void put(net::JsonWriter& writer, bool value, Kind) { writer.boolean(value); }
void put(net::JsonWriter& writer, const std::string& value, Kind kind) {
  if (kind == Kind::raw) {
    writer.raw(value);  // an empty text is written as null
  } else {
    writer.str(value);
  }
}

template <class R>
  requires requires(net::JsonWriter& w, const R& r) { encode(w, r); }
void put(net::JsonWriter& writer, const R& record, Kind) {
  encode(writer, record);
}

template <class T>
void put(net::JsonWriter& writer, const std::vector<T>& list, Kind kind) {
  writer.beginArray();
  for (const T& element : list) put(writer, element, kind);
  writer.endArray();
}

template <class T>
void member(net::JsonWriter& writer, const char* key, const T& value, Kind kind) {
  writer.key(key);
  put(writer, value, kind);
}

template <class T>
void member(net::JsonWriter& writer, const char* key, const std::optional<T>& value, Kind kind) {
  if (!value) return;
  writer.key(key);
  put(writer, *value, kind);
}

}  // namespace

#define VANTREL_SNAPSHOT_WRITE_MEMBER(kind, type, key) member(writer, #key, record.key, Kind::kind);
#define VANTREL_SNAPSHOT_DEFINE_ENCODE(Name, LIST)          \
  void encode(net::JsonWriter& writer, const Name& record) { \
    writer.beginObject();                                    \
    LIST(VANTREL_SNAPSHOT_WRITE_MEMBER)                      \
    writer.endObject();                                      \
  }
VANTREL_SNAPSHOT_RECORDS(VANTREL_SNAPSHOT_DEFINE_ENCODE)
#undef VANTREL_SNAPSHOT_DEFINE_ENCODE
#undef VANTREL_SNAPSHOT_WRITE_MEMBER

std::string toJsonText(const ActorSnapshot& snapshot) noexcept {
  try {
    std::string out;
    out.reserve(256);
    net::JsonWriter writer(out);
    encode(writer, snapshot);
    return out;
  } catch (const std::bad_alloc&) {
    return "null";
  }
}

}  // namespace vantrel::net::proto
