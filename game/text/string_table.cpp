#include "game/text/string_table.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>

#include "game/text/string_pack_writer.h"

namespace vantrel::game {
namespace {

constexpr uint32_t kFnvOffset = 2166136261u;
constexpr uint32_t kFnvPrime = 16777619u;
constexpr size_t kHeaderBytes = 16;
// Widths beyond this are read as this: a stray "%99999999999d" pads a little
// instead of asking for gigabytes.
constexpr size_t kMaxPad = 4096;

std::atomic<MissingTextCallback> gMissingText{nullptr};

uint32_t hashMore(uint32_t hash, std::string_view bytes) noexcept {
  for (unsigned char c : bytes) hash = (hash ^ c) * kFnvPrime;
  return hash;
}

uint32_t readU32(const uint8_t* p) noexcept {
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

void putU32(std::vector<uint8_t>& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(uint8_t(v >> (8 * i)));
}

bool isUpper(char c) {
  return c >= 'A' && c <= 'Z';
}

// At least four bytes of A-Z, 0-9 and '_', beginning with a letter, with at
// least one '_': the shape of the game's text keys ("UIIT_STT_REMAIN_TIME").
bool isCodeLike(std::string_view key) {
  if (key.size() < 4 || !isUpper(key.front())) return false;
  bool underscore = false;
  for (char c : key) {
    if (c == '_') {
      underscore = true;
    } else if (!isUpper(c) && !(c >= '0' && c <= '9')) {
      return false;
    }
  }
  return underscore;
}

bool startsWithUi(std::string_view key) {
  return key.size() >= 3 && key.substr(0, 3) == "ui.";
}

// A "ui." key whose remainder is code-like (the missing-text test).
bool isCodeLikeUiKey(std::string_view key) {
  if (key.size() <= 7 || !startsWithUi(key) || !isUpper(key[3])) return false;
  bool underscore = false;
  for (char c : key.substr(3)) {
    if (c == '_') {
      underscore = true;
    } else if (!isUpper(c) && !(c >= '0' && c <= '9')) {
      return false;
    }
  }
  return underscore;
}

// The printf conversion at format[at] == '%'. Returns its length (0:
// not a conversion) and whether the width applies.
struct Spec {
  size_t length = 0;
  bool percent = false;  // "%%"
  bool zeroPad = false;
  bool keepsWidth = false;
  size_t width = 0;
};

Spec readSpec(std::string_view f, size_t at) {
  Spec spec;
  size_t i = at + 1;
  if (i >= f.size()) return spec;
  if (f[i] == '%') {
    spec.percent = true;
    spec.length = 2;
    return spec;
  }
  for (; i < f.size() && std::strchr(" #+-0", f[i]) && f[i] != '\0'; ++i)
    if (f[i] == '0') spec.zeroPad = true;
  for (; i < f.size() && f[i] >= '0' && f[i] <= '9'; ++i)
    spec.width = std::min(spec.width * 10 + size_t(f[i] - '0'), kMaxPad);
  if (i < f.size() && f[i] == '.') {
    for (++i; i < f.size() && f[i] >= '0' && f[i] <= '9'; ++i) {
    }
  }
  const std::string_view rest = f.substr(i);
  for (std::string_view modifier : {"I64", "I32", "ll", "h", "l"}) {
    if (rest.substr(0, modifier.size()) == modifier) {
      i += modifier.size();
      break;
    }
  }
  if (i >= f.size()) return spec;
  const char conversion = f[i];
  if (conversion == 's' || conversion == 'c') {
    spec.keepsWidth = false;
  } else if (std::strchr("diuxXf", conversion) && conversion != '\0') {
    spec.keepsWidth = true;
  } else {
    return spec;
  }
  spec.length = i - at + 1;
  return spec;
}

template <class Arg>
std::string fill(std::string_view f, size_t count, Arg arg) {
  std::string out;
  out.reserve(f.size() + 16);
  size_t next = 0;
  for (size_t i = 0; i < f.size();) {
    const char c = f[i];
    if (c == '%') {
      const Spec spec = readSpec(f, i);
      if (spec.percent) {
        out.push_back('%');
        i += 2;
        continue;
      }
      if (spec.length > 0 && next < count) {
        const std::string_view value = arg(next++);
        if (spec.keepsWidth && spec.width > value.size())
          out.append(spec.width - value.size(), spec.zeroPad ? '0' : ' ');
        out.append(value);
        i += spec.length;
        continue;
      }
      out.push_back('%');
      ++i;
      continue;
    }
    if (c == '{') {
      size_t j = i + 1;
      size_t number = 0;
      while (j < f.size() && j - i <= 3 && f[j] >= '0' && f[j] <= '9')
        number = number * 10 + size_t(f[j++] - '0');
      if (j > i + 1 && j < f.size() && f[j] == '}' && number < count) {
        out.append(arg(number));
        i = j + 1;
        continue;
      }
    }
    out.push_back(c);
    ++i;
  }
  return out;
}

}  // namespace

uint32_t textKeyHash(std::string_view key) noexcept {
  return hashMore(kFnvOffset, key);
}

void StringTable::clear() {
  entries_.clear();
  words_.clear();
  text_.clear();
  count_ = 0;
}

bool StringTable::load(const std::string& path) {
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (!file) return false;
  std::vector<uint8_t> bytes;
  uint8_t chunk[65536];
  size_t got = 0;
  while ((got = std::fread(chunk, 1, sizeof chunk, file)) > 0) bytes.insert(bytes.end(), chunk, chunk + got);
  const bool readError = std::ferror(file) != 0;
  std::fclose(file);
  if (readError) {
    clear();
    return false;
  }
  return loadBytes(bytes.data(), bytes.size());
}

bool StringTable::loadBytes(const uint8_t* data, size_t size) {
  clear();
  if (!data || size < kHeaderBytes || std::memcmp(data, "VST1", 4) != 0) return false;
  const uint64_t n = readU32(data + 4);
  const uint64_t w = readU32(data + 8);
  const uint64_t needed = (3 * n + w) * 4 + kHeaderBytes;
  if (needed > size) return false;
  const uint64_t textSize = size - needed;
  entries_.resize(n);
  const uint8_t* p = data + kHeaderBytes;
  for (uint64_t i = 0; i < n; ++i, p += 12) {
    Entry& e = entries_[i];
    e.hash = readU32(p);
    e.offset = readU32(p + 4);
    e.length = readU32(p + 8);
    if ((i > 0 && e.hash <= entries_[i - 1].hash) || uint64_t(e.offset) + e.length > textSize) {
      clear();
      return false;
    }
  }
  words_.resize(w);
  for (uint64_t i = 0; i < w; ++i, p += 4) words_[i] = readU32(p);
  text_.assign(p, data + size);
  count_ = n;
  return true;
}

std::string_view StringTable::own(uint32_t hash) const {
  auto it = std::lower_bound(entries_.begin(), entries_.end(), hash,
                             [](const Entry& e, uint32_t h) { return e.hash < h; });
  if (it == entries_.end() || it->hash != hash) return {};
  return {reinterpret_cast<const char*>(text_.data()) + it->offset, it->length};
}

std::string_view StringTable::findHash(uint32_t hash) const {
  // Walked as a loop, so a long chain costs no stack.
  for (const StringTable* table = this; table; table = table->next_.get()) {
    const std::string_view text = table->own(hash);
    if (!text.empty()) return text;
  }
  return {};
}

std::string_view StringTable::find(std::string_view key) const {
  std::string_view r = findHash(textKeyHash(key));
  if (!r.empty() || count_ == 0) return r;
  if (key.size() > 3 && startsWithUi(key)) return findHash(textKeyHash(key.substr(3)));
  // "ui." + key, hashed on from the prefix's hash: no temporary string.
  if (isCodeLike(key)) return findHash(hashMore(textKeyHash("ui."), key));
  return r;
}

std::string_view StringTable::lookup(std::string_view key, std::string_view fallback) const {
  const std::string_view r = find(key);
  if (!r.empty()) return r;
  const MissingTextCallback callback = gMissingText.load(std::memory_order_relaxed);
  if (callback && count_ != 0 && (isCodeLike(key) || isCodeLikeUiKey(key))) callback(key);
  return fallback;
}

void StringTable::setNext(std::shared_ptr<const StringTable> next) {
  next_ = std::move(next);
}

void setMissingTextCallback(MissingTextCallback callback) {
  gMissingText.store(callback, std::memory_order_relaxed);
}

std::string formatText(std::string_view format, std::initializer_list<std::string_view> args) {
  const std::string_view* list = args.begin();
  return fill(format, args.size(), [list](size_t i) { return list[i]; });
}

std::string formatText(std::string_view format, const std::vector<std::string>& args) {
  return fill(format, args.size(), [&args](size_t i) { return std::string_view(args[i]); });
}

std::vector<uint8_t> encodeStringPack(const std::vector<std::pair<std::string, std::string>>& texts) {
  return encodeStringPackWithWords(texts, {});
}

std::vector<uint8_t> encodeStringPackWithWords(const std::vector<std::pair<std::string, std::string>>& texts,
                                               const std::vector<uint32_t>& words) {
  std::vector<std::pair<uint32_t, size_t>> order;  // hash, index of the text
  order.reserve(texts.size());
  for (size_t i = 0; i < texts.size(); ++i) order.emplace_back(textKeyHash(texts[i].first), i);
  // Stable: of equal hashes, the first given comes first and is the one kept.
  std::stable_sort(order.begin(), order.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  order.erase(std::unique(order.begin(), order.end(),
                          [](const auto& a, const auto& b) { return a.first == b.first; }),
              order.end());
  std::vector<uint8_t> out;
  out.insert(out.end(), {'V', 'S', 'T', '1'});
  putU32(out, uint32_t(order.size()));
  putU32(out, uint32_t(words.size()));
  putU32(out, 0);
  uint32_t offset = 0;
  for (const auto& [hash, index] : order) {
    const uint32_t length = uint32_t(texts[index].second.size());
    putU32(out, hash);
    putU32(out, offset);
    putU32(out, length);
    offset += length;
  }
  for (uint32_t word : words) putU32(out, word);
  for (const auto& [hash, index] : order)
    out.insert(out.end(), texts[index].second.begin(), texts[index].second.end());
  return out;
}

}  // namespace vantrel::game
