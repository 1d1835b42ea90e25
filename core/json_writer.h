// Compact JSON writing shared by Json::dump and the message encoders.
//
// Two layers:
// - JsonWriter appends compact JSON straight to a caller's std::string, with no
//   tree in between: the fast road for encoders that know their members in order.
// - JsonDoc is a mutable document in an arena (values created by the document,
//   linked into arrays and objects, written in one pass) for code that builds a
//   tree first, adds members conditionally or splices pieces from elsewhere.
//
// Output rules, for both: no white space; "/" and non-ASCII UTF-8 verbatim; only
// the escapes JSON requires (\" \\ \b \f \n \r \t, other control characters as
// \u00XX); bytes that are not valid UTF-8 become U+FFFD (one per maximal invalid
// sequence), so a bad string never spoils the rest of the text; NaN and the
// infinities are written as null; reals in the shortest text that reads back to
// the same double, always with a fraction or exponent so that they read back as
// reals.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vantrel::net {

// Appends `text` as a quoted, escaped JSON string.
void appendJsonString(std::string& out, std::string_view text);

// Appends a real: NaN and infinities as null, otherwise the shortest round-trip
// text, with ".0" added when it would otherwise read as an integer.
void appendJsonReal(std::string& out, double value);

// Appends a number by the client's rule: NaN and infinities as null; a value
// equal to its own floor with a magnitude below 2^53 as an integer (so 3.0 gives
// 3 and -0.0 gives 0); any other value as a real.
void appendJsonNumber(std::string& out, double value);

void appendJsonInt(std::string& out, int64_t value);
void appendJsonUint(std::string& out, uint64_t value);

// Streaming writer. Commas and colons are placed by the writer; the caller gives
// begin/end, keys and values in document order. Every call returns the writer
// so that members chain: w.key("hp").sint(100).
class JsonWriter {
 public:
  explicit JsonWriter(std::string& out) : out_(out) {}

  JsonWriter& null();
  JsonWriter& boolean(bool value);
  JsonWriter& sint(int64_t value);
  JsonWriter& uint(uint64_t value);
  JsonWriter& real(double value);    // see appendJsonReal
  JsonWriter& number(double value);  // see appendJsonNumber
  JsonWriter& str(std::string_view text);
  // Writes `json` verbatim; it must itself be one valid JSON value. An empty
  // text writes null so that the output stays well formed.
  JsonWriter& raw(std::string_view json);

  JsonWriter& beginObject();
  JsonWriter& endObject();
  JsonWriter& beginArray();
  JsonWriter& endArray();
  // The key of the next object member; a value call must follow.
  JsonWriter& key(std::string_view name);

  std::string& out() { return out_; }

 private:
  void separate() {
    if (needComma_) out_.push_back(',');
  }

  std::string& out_;
  bool needComma_ = false;
};

// Kinds of a JsonDoc value.
enum class JsonKind : uint8_t { Null, Bool, Sint, Uint, Real, Str, Raw, Arr, Obj };

class JsonDoc;

// A value inside a JsonDoc. Created only by the document, valid as long as the
// document lives. A value can be linked into one container only.
class JsonVal {
 public:
  JsonKind kind() const { return kind_; }
  bool isObject() const { return kind_ == JsonKind::Obj; }
  bool isArray() const { return kind_ == JsonKind::Arr; }
  // Number of elements or members of a container, 0 for any other value.
  size_t size() const { return (kind_ == JsonKind::Arr || kind_ == JsonKind::Obj) ? u_.c.count : 0; }

 private:
  friend class JsonDoc;
  struct Text {
    const char* data;
    size_t size;
  };
  struct Children {
    JsonVal* first;
    JsonVal* last;
    size_t count;
  };

  JsonKind kind_ = JsonKind::Null;
  bool linked_ = false;
  union {
    bool b;
    int64_t i;
    uint64_t u;
    double d;
    Text s;
    Children c;
  } u_{};
  Text key_{};             // the member's key while it sits in an object
  JsonVal* next_ = nullptr;  // next element or member of the container
};

// A mutable JSON document in the manner of yyjson: every value and every copied
// string lives in the document's arena and is freed with the document. Creators
// return nullptr when memory runs out; obj_add and arr_append then refuse the
// null value, so a failed member is left out and the document stays usable.
class JsonDoc {
 public:
  JsonDoc() = default;
  ~JsonDoc();
  JsonDoc(JsonDoc&& other) noexcept;
  JsonDoc& operator=(JsonDoc&& other) noexcept;
  JsonDoc(const JsonDoc&) = delete;
  JsonDoc& operator=(const JsonDoc&) = delete;

  JsonVal* null();
  JsonVal* boolean(bool value);
  JsonVal* sint(int64_t value);
  JsonVal* uint(uint64_t value);
  JsonVal* real(double value);    // written by appendJsonReal
  JsonVal* number(double value);  // the client's number rule: null, integer or real
  JsonVal* str(std::string_view text);  // copied with its exact length (NULs kept)
  JsonVal* raw(std::string_view json);  // copied; written verbatim (empty writes null)
  JsonVal* arr();
  JsonVal* obj();

  // Appends a member at the end of `object`; the key is copied. Nothing is
  // searched or replaced, so adding a key twice gives two members. False (and
  // nothing added) when `object` is not an object of this kind or `value` is
  // null, already linked somewhere, or the object itself.
  bool obj_add(JsonVal* object, std::string_view key, JsonVal* value);
  // Appends an element at the end of `array`, with the same refusals.
  bool arr_append(JsonVal* array, JsonVal* value);

  void setRoot(JsonVal* value) { root_ = value; }
  JsonVal* root() const { return root_; }

  // Appends the root's text to `out` ("null" without a root).
  void writeTo(std::string& out) const;
  std::string write() const;
  // Writes one value of a document (and everything under it) into a stream.
  static void write(const JsonVal* value, JsonWriter& writer);

 private:
  void* allocate(size_t size, size_t align);
  JsonVal* make(JsonKind kind);
  const char* copyText(std::string_view text);

  struct Block {
    char* data;
    size_t size;
  };
  std::vector<Block> blocks_;
  char* cursor_ = nullptr;
  size_t left_ = 0;
  JsonVal* root_ = nullptr;
};

}  // namespace vantrel::net
