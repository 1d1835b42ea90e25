#include "core/json_writer.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <new>

namespace vantrel::net {

namespace {

// 0: copied as is; 1: needs an escape; 2: first byte of a multi-byte sequence
// (or a stray byte) that must be checked as UTF-8.
constexpr auto kByteClass = [] {
  struct Table {
    uint8_t v[256];
  } t{};
  for (int c = 0; c < 0x20; ++c) t.v[c] = 1;
  t.v[static_cast<unsigned char>('"')] = 1;
  t.v[static_cast<unsigned char>('\\')] = 1;
  for (int c = 0x80; c < 0x100; ++c) t.v[c] = 2;
  return t;
}();

constexpr char kReplacement[] = "\xEF\xBF\xBD";  // U+FFFD
constexpr char kHex[] = "0123456789abcdef";

inline bool isContinuation(unsigned char c) { return (c & 0xC0) == 0x80; }

// Checks the sequence starting at p[0] (a byte >= 0x80). Returns its length when
// it is one well-formed code point; otherwise sets `valid` false and returns the
// length of its maximal invalid subpart (at least 1), which becomes one U+FFFD.
size_t checkUtf8(const unsigned char* p, size_t left, bool& valid) {
  const unsigned char lead = p[0];
  size_t need;
  unsigned char lo = 0x80, hi = 0xBF;  // allowed range of the second byte
  if (lead >= 0xC2 && lead <= 0xDF) {
    need = 1;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    need = 2;
    if (lead == 0xE0) lo = 0xA0;  // no overlong forms
    if (lead == 0xED) hi = 0x9F;  // no surrogates
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    need = 3;
    if (lead == 0xF0) lo = 0x90;  // no overlong forms
    if (lead == 0xF4) hi = 0x8F;  // nothing above U+10FFFF
  } else {
    valid = false;
    return 1;
  }
  size_t i = 1;
  for (; i <= need; ++i) {
    if (i >= left) break;
    const unsigned char c = p[i];
    if (i == 1 ? (c < lo || c > hi) : !isContinuation(c)) break;
  }
  valid = (i == need + 1);
  return i;
}

void appendEscape(std::string& out, unsigned char c) {
  switch (c) {
    case '"': out.append("\\\"", 2); break;
    case '\\': out.append("\\\\", 2); break;
    case '\b': out.append("\\b", 2); break;
    case '\f': out.append("\\f", 2); break;
    case '\n': out.append("\\n", 2); break;
    case '\r': out.append("\\r", 2); break;
    case '\t': out.append("\\t", 2); break;
    default: {
      const char u[6] = {'\\', 'u', '0', '0', kHex[c >> 4], kHex[c & 15]};
      out.append(u, 6);
    }
  }
}

constexpr double kTwoPow53 = 9007199254740992.0;

}  // namespace

void appendJsonString(std::string& out, std::string_view text) {
  const auto* p = reinterpret_cast<const unsigned char*>(text.data());
  const size_t n = text.size();
  out.reserve(out.size() + n + 2);
  out.push_back('"');
  size_t start = 0;
  size_t i = 0;
  while (i < n) {
    const uint8_t cls = kByteClass.v[p[i]];
    if (cls == 0) {
      ++i;
      continue;
    }
    if (cls == 2) {
      bool valid = true;
      const size_t len = checkUtf8(p + i, n - i, valid);
      if (valid) {
        i += len;
        continue;
      }
      out.append(text.data() + start, i - start);
      out.append(kReplacement, 3);
      i += len;
      start = i;
      continue;
    }
    out.append(text.data() + start, i - start);
    appendEscape(out, p[i]);
    ++i;
    start = i;
  }
  out.append(text.data() + start, n - start);
  out.push_back('"');
}

void appendJsonInt(std::string& out, int64_t value) {
  char buf[24];
  const auto r = std::to_chars(buf, buf + sizeof buf, value);
  out.append(buf, static_cast<size_t>(r.ptr - buf));
}

void appendJsonUint(std::string& out, uint64_t value) {
  char buf[24];
  const auto r = std::to_chars(buf, buf + sizeof buf, value);
  out.append(buf, static_cast<size_t>(r.ptr - buf));
}

void appendJsonReal(std::string& out, double value) {
  if (!std::isfinite(value)) {
    out.append("null", 4);
    return;
  }
  char buf[40];
  const auto r = std::to_chars(buf, buf + sizeof buf, value);
  char* end = r.ptr;
  char* e = static_cast<char*>(std::memchr(buf, 'e', static_cast<size_t>(end - buf)));
  if (e) {
    // "1e+300" -> "1e300", "1e-05" -> "1e-5": same value, fewer bytes.
    char* digits = e + 1;
    char* keep = digits;
    if (*digits == '+') {
      ++digits;
    } else if (*digits == '-') {
      ++digits;
      ++keep;
    }
    while (digits + 1 < end && *digits == '0') ++digits;
    const size_t tail = static_cast<size_t>(end - digits);
    std::memmove(keep, digits, tail);
    end = keep + tail;
  } else if (!std::memchr(buf, '.', static_cast<size_t>(end - buf))) {
    // An integral real such as 2^53 must still read back as a real.
    *end++ = '.';
    *end++ = '0';
  }
  out.append(buf, static_cast<size_t>(end - buf));
}

void appendJsonNumber(std::string& out, double value) {
  if (!std::isfinite(value)) {
    out.append("null", 4);
  } else if (std::floor(value) == value && std::fabs(value) < kTwoPow53) {
    appendJsonInt(out, static_cast<int64_t>(value));
  } else {
    appendJsonReal(out, value);
  }
}

// ---- JsonWriter ----

JsonWriter& JsonWriter::null() {
  separate();
  out_.append("null", 4);
  needComma_ = true;
  return *this;
}

JsonWriter& JsonWriter::boolean(bool value) {
  separate();
  if (value) {
    out_.append("true", 4);
  } else {
    out_.append("false", 5);
  }
  needComma_ = true;
  return *this;
}

JsonWriter& JsonWriter::sint(int64_t value) {
  separate();
  appendJsonInt(out_, value);
  needComma_ = true;
  return *this;
}

JsonWriter& JsonWriter::uint(uint64_t value) {
  separate();
  appendJsonUint(out_, value);
  needComma_ = true;
  return *this;
}

JsonWriter& JsonWriter::real(double value) {
  separate();
  appendJsonReal(out_, value);
  needComma_ = true;
  return *this;
}

JsonWriter& JsonWriter::number(double value) {
  separate();
  appendJsonNumber(out_, value);
  needComma_ = true;
  return *this;
}

JsonWriter& JsonWriter::str(std::string_view text) {
  separate();
  appendJsonString(out_, text);
  needComma_ = true;
  return *this;
}

JsonWriter& JsonWriter::raw(std::string_view json) {
  separate();
  if (json.empty()) {
    out_.append("null", 4);
  } else {
    out_.append(json.data(), json.size());
  }
  needComma_ = true;
  return *this;
}

JsonWriter& JsonWriter::beginObject() {
  separate();
  out_.push_back('{');
  needComma_ = false;
  return *this;
}

JsonWriter& JsonWriter::endObject() {
  out_.push_back('}');
  needComma_ = true;
  return *this;
}

JsonWriter& JsonWriter::beginArray() {
  separate();
  out_.push_back('[');
  needComma_ = false;
  return *this;
}

JsonWriter& JsonWriter::endArray() {
  out_.push_back(']');
  needComma_ = true;
  return *this;
}

JsonWriter& JsonWriter::key(std::string_view name) {
  separate();
  appendJsonString(out_, name);
  out_.push_back(':');
  needComma_ = false;
  return *this;
}

// ---- JsonDoc ----

JsonDoc::~JsonDoc() {
  for (const Block& b : blocks_) ::operator delete(b.data);
}

JsonDoc::JsonDoc(JsonDoc&& other) noexcept
    : blocks_(std::move(other.blocks_)), cursor_(other.cursor_), left_(other.left_), root_(other.root_) {
  other.blocks_.clear();
  other.cursor_ = nullptr;
  other.left_ = 0;
  other.root_ = nullptr;
}

JsonDoc& JsonDoc::operator=(JsonDoc&& other) noexcept {
  if (this != &other) {
    for (const Block& b : blocks_) ::operator delete(b.data);
    blocks_ = std::move(other.blocks_);
    cursor_ = other.cursor_;
    left_ = other.left_;
    root_ = other.root_;
    other.blocks_.clear();
    other.cursor_ = nullptr;
    other.left_ = 0;
    other.root_ = nullptr;
  }
  return *this;
}

void* JsonDoc::allocate(size_t size, size_t align) {
  const size_t pad = (align - reinterpret_cast<uintptr_t>(cursor_) % align) % align;
  if (cursor_ == nullptr || pad + size > left_) {
    // Blocks double in size, so a document of n bytes costs O(log n) mallocs.
    size_t want = blocks_.empty() ? 1024 : blocks_.back().size * 2;
    if (want < size + align) want = size + align;
    try {
      blocks_.reserve(blocks_.size() + 1);
    } catch (const std::bad_alloc&) {
      return nullptr;
    }
    char* data = static_cast<char*>(::operator new(want, std::nothrow));
    if (!data) return nullptr;
    blocks_.push_back({data, want});
    cursor_ = data;
    left_ = want;
    return allocate(size, align);
  }
  char* p = cursor_ + pad;
  cursor_ = p + size;
  left_ -= pad + size;
  return p;
}

JsonVal* JsonDoc::make(JsonKind kind) {
  void* mem = allocate(sizeof(JsonVal), alignof(JsonVal));
  if (!mem) return nullptr;
  auto* v = new (mem) JsonVal();
  v->kind_ = kind;
  return v;
}

const char* JsonDoc::copyText(std::string_view text) {
  if (text.empty()) return "";
  char* p = static_cast<char*>(allocate(text.size(), 1));
  if (p) std::memcpy(p, text.data(), text.size());
  return p;
}

JsonVal* JsonDoc::null() { return make(JsonKind::Null); }

JsonVal* JsonDoc::boolean(bool value) {
  JsonVal* v = make(JsonKind::Bool);
  if (v) v->u_.b = value;
  return v;
}

JsonVal* JsonDoc::sint(int64_t value) {
  JsonVal* v = make(JsonKind::Sint);
  if (v) v->u_.i = value;
  return v;
}

JsonVal* JsonDoc::uint(uint64_t value) {
  JsonVal* v = make(JsonKind::Uint);
  if (v) v->u_.u = value;
  return v;
}

JsonVal* JsonDoc::real(double value) {
  JsonVal* v = make(JsonKind::Real);
  if (v) v->u_.d = value;
  return v;
}

JsonVal* JsonDoc::number(double value) {
  if (!std::isfinite(value)) return null();
  if (std::floor(value) == value && std::fabs(value) < kTwoPow53) return sint(static_cast<int64_t>(value));
  return real(value);
}

JsonVal* JsonDoc::str(std::string_view text) {
  const char* copy = copyText(text);
  if (!copy) return nullptr;
  JsonVal* v = make(JsonKind::Str);
  if (v) v->u_.s = {copy, text.size()};
  return v;
}

JsonVal* JsonDoc::raw(std::string_view json) {
  const char* copy = copyText(json);
  if (!copy) return nullptr;
  JsonVal* v = make(JsonKind::Raw);
  if (v) v->u_.s = {copy, json.size()};
  return v;
}

JsonVal* JsonDoc::arr() { return make(JsonKind::Arr); }
JsonVal* JsonDoc::obj() { return make(JsonKind::Obj); }

namespace {
bool canLink(const JsonVal* container, const JsonVal* value, JsonKind kind) {
  return container && value && container->kind() == kind && value != container;
}
}  // namespace

bool JsonDoc::obj_add(JsonVal* object, std::string_view key, JsonVal* value) {
  if (!canLink(object, value, JsonKind::Obj) || value->linked_) return false;
  const char* k = copyText(key);
  if (!k) return false;
  value->key_ = {k, key.size()};
  value->linked_ = true;
  JsonVal::Children& c = object->u_.c;
  if (c.last) {
    c.last->next_ = value;
  } else {
    c.first = value;
  }
  c.last = value;
  ++c.count;
  return true;
}

bool JsonDoc::arr_append(JsonVal* array, JsonVal* value) {
  if (!canLink(array, value, JsonKind::Arr) || value->linked_) return false;
  value->linked_ = true;
  JsonVal::Children& c = array->u_.c;
  if (c.last) {
    c.last->next_ = value;
  } else {
    c.first = value;
  }
  c.last = value;
  ++c.count;
  return true;
}

void JsonDoc::write(const JsonVal* value, JsonWriter& w) {
  if (!value) {
    w.null();
    return;
  }
  // Iterative walk: documents built from outside data may nest deeply.
  std::vector<const JsonVal*> open;
  const JsonVal* v = value;
  for (;;) {
    bool descended = false;
    switch (v->kind_) {
      case JsonKind::Null: w.null(); break;
      case JsonKind::Bool: w.boolean(v->u_.b); break;
      case JsonKind::Sint: w.sint(v->u_.i); break;
      case JsonKind::Uint: w.uint(v->u_.u); break;
      case JsonKind::Real: w.real(v->u_.d); break;
      case JsonKind::Str: w.str({v->u_.s.data, v->u_.s.size}); break;
      case JsonKind::Raw: w.raw({v->u_.s.data, v->u_.s.size}); break;
      case JsonKind::Arr:
      case JsonKind::Obj: {
        const bool isObj = v->kind_ == JsonKind::Obj;
        if (isObj) {
          w.beginObject();
        } else {
          w.beginArray();
        }
        if (v->u_.c.first) {
          open.push_back(v);
          v = v->u_.c.first;
          if (isObj) w.key({v->key_.data, v->key_.size});
          descended = true;
        } else if (isObj) {
          w.endObject();
        } else {
          w.endArray();
        }
        break;
      }
    }
    if (descended) continue;
    // `v` is written: go on with its next sibling, closing finished containers.
    for (;;) {
      if (open.empty()) return;
      const JsonVal* parent = open.back();
      if (v->next_) {
        v = v->next_;
        if (parent->kind_ == JsonKind::Obj) w.key({v->key_.data, v->key_.size});
        break;
      }
      open.pop_back();
      if (parent->kind_ == JsonKind::Obj) {
        w.endObject();
      } else {
        w.endArray();
      }
      v = parent;
    }
  }
}

void JsonDoc::writeTo(std::string& out) const {
  JsonWriter w(out);
  write(root_, w);
}

std::string JsonDoc::write() const {
  std::string out;
  writeTo(out);
  return out;
}

}  // namespace vantrel::net
