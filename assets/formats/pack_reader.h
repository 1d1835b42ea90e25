// The bounded read cursor and the byte-append helpers of the client's own
// cooked files (actor packages, cooked effects). Little-endian and packed; a
// string ("str") is a uint32 byte length and the bytes, a list a uint32 count
// and the elements.
//
// The cursor never reads past its data. A read that does not fit clears `good`
// and yields 0 (or leaves its target as it was) without moving past the end;
// once `good` is clear every later read fails the same way, so a reader can
// read a whole section and test once.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vantrel::actor {

static_assert(std::endian::native == std::endian::little, "the cooked formats are read by block copies");

struct PackReader {
  const uint8_t* data = nullptr;
  size_t size = 0;
  size_t pos = 0;
  bool good = true;
  std::string* error = nullptr;  // the caller's error text, may be null

  PackReader(const uint8_t* bytes, size_t count, std::string* errorText = nullptr)
      : data(bytes), size(count), error(errorText) {}

  size_t left() const noexcept { return size - pos; }
  bool atEnd() const noexcept { return pos == size; }

  uint8_t u8() noexcept { return value<uint8_t>(); }
  uint16_t u16() noexcept { return value<uint16_t>(); }
  uint32_t u32() noexcept { return value<uint32_t>(); }
  int16_t i16() noexcept { return value<int16_t>(); }
  int32_t i32() noexcept { return value<int32_t>(); }
  float f32() noexcept { return value<float>(); }
  double f64() noexcept { return value<double>(); }

  // A uint32 count that the bytes after it can hold at `minRecordSize` bytes a
  // record; otherwise `good` is cleared and the count is 0.
  uint32_t count(uint64_t minRecordSize) noexcept;

  // uint32 length N, then N bytes into `out` (resized to N). A length larger
  // than the bytes left clears `good` and leaves `out` unchanged.
  bool blob(std::vector<uint8_t>& out);
  // The same for a string; on failure the result is empty.
  std::string str();
  // uint32 count N, then N values of 2 (u16List) or 4 bytes (u32List) copied
  // into the resized vector; the same failure rule as `blob`.
  template <typename T>
  bool u16List(std::vector<T>& out) {
    static_assert(sizeof(T) == 2);
    return list(out);
  }
  template <typename T>
  bool u32List(std::vector<T>& out) {
    static_assert(sizeof(T) == 4);
    return list(out);
  }

  // Stores `message` in the caller's error text (when there is one), empties
  // `result` and returns it.
  template <typename T>
  std::optional<T> fail(std::optional<T>& result, std::string_view message) {
    if (error) error->assign(message);
    result.reset();
    return std::nullopt;
  }

  // Reads `n` bytes into `to`; false (and `good` cleared) when they do not fit.
  bool bytes(void* to, size_t n) noexcept {
    if (!good || left() < n) {
      good = false;
      return false;
    }
    if (n) std::memcpy(to, data + pos, n);
    pos += n;
    return true;
  }

 private:
  template <typename T>
  T value() noexcept {
    T v{};
    bytes(&v, sizeof v);
    return v;
  }
  template <typename T>
  bool list(std::vector<T>& out) {
    const uint32_t n = u32();
    if (!good || left() / sizeof(T) < n) {
      good = false;
      return false;
    }
    out.resize(n);
    return bytes(out.data(), size_t(n) * sizeof(T));
  }
};

// Writers: each appends to the byte vector and never fails.
void appendBytes(std::vector<uint8_t>& out, const void* data, size_t length);
inline void appendU8(std::vector<uint8_t>& out, uint8_t v) {
  out.push_back(v);
}
inline void appendU16(std::vector<uint8_t>& out, uint16_t v) {
  appendBytes(out, &v, sizeof v);
}
inline void appendU32(std::vector<uint8_t>& out, uint32_t v) {
  appendBytes(out, &v, sizeof v);
}
inline void appendF32(std::vector<uint8_t>& out, float v) {
  appendBytes(out, &v, sizeof v);
}
inline void appendF64(std::vector<uint8_t>& out, double v) {
  appendBytes(out, &v, sizeof v);
}
// uint32 length, then the bytes.
void appendBlob(std::vector<uint8_t>& out, const std::vector<uint8_t>& bytes);
void appendStr(std::vector<uint8_t>& out, std::string_view text);
// uint32 count, then the values.
template <typename T>
void appendU16List(std::vector<uint8_t>& out, const std::vector<T>& values) {
  static_assert(sizeof(T) == 2);
  appendU32(out, uint32_t(values.size()));
  appendBytes(out, values.data(), values.size() * sizeof(T));
}
template <typename T>
void appendU32List(std::vector<uint8_t>& out, const std::vector<T>& values) {
  static_assert(sizeof(T) == 4);
  appendU32(out, uint32_t(values.size()));
  appendBytes(out, values.data(), values.size() * sizeof(T));
}

// The most elements a count may reserve room for: never more than the bytes
// left can encode at `smallestEncoding` bytes an element, so a damaged count
// cannot size a vector beyond what the input describes.
inline size_t reservable(uint32_t count, size_t bytesLeft, size_t smallestEncoding) {
  const size_t most = bytesLeft / smallestEncoding;
  return count < most ? count : most;
}

// Text of the failure that an allocation failure becomes at a reader's entry.
inline constexpr std::string_view kOutOfMemory = "out of memory";

}  // namespace vantrel::actor
