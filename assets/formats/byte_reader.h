// The bounded little-endian cursor that every reader of the game's legacy
// resource files walks its byte image with, and the 12-byte signature check
// those files open with.
//
// The legacy readers never throw and never read outside their image: a read
// that does not fit clears `ok`, moves the position to the end and yields 0,
// and the format reader decides at chosen points whether to give up. Their
// public entries also catch allocation failure and report it as the failure
// "out of memory" (see guardAllocation).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <new>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>

namespace vantrel::legacy {

using Bytes = std::span<const uint8_t>;
using Vec3 = std::array<float, 3>;
using Vec4 = std::array<float, 4>;
using Mat4 = std::array<float, 16>;  // row after row, as stored

struct ByteReader {
  const uint8_t* data = nullptr;
  uint64_t size = 0;
  uint64_t pos = 0;  // never beyond size after any operation
  bool ok = true;    // true until the first read that did not fit; never comes back

  ByteReader() = default;
  explicit ByteReader(Bytes bytes) : data(bytes.data()), size(bytes.size()) {}
  // A reader over a whole image that starts at `start` (a section inside it). A
  // start beyond the image is a failed read.
  ByteReader(Bytes bytes, uint64_t start);

  uint64_t remaining() const noexcept { return pos <= size ? size - pos : 0; }

  uint8_t readU8() noexcept;
  uint16_t readU16() noexcept;
  uint32_t readU32() noexcept;
  int32_t readI32() noexcept { return static_cast<int32_t>(readU32()); }
  float readF32() noexcept;
  // Sixteen 4-byte values in a row; each one that does not fit is 0.
  Mat4 readMatrix16() noexcept;
  // A uint32 length L and L bytes; the text ends at the first zero byte among
  // them. The position always moves past all L bytes (or to the end on failure,
  // with an empty text).
  std::string readString();
  void skip(uint64_t count) noexcept;
  void seek(uint64_t offset) noexcept;
  // True when the bytes left hold `count` elements of `width` bytes (a width of 0
  // counts as 1). False also clears `ok`; the position stays.
  bool hasRoom(uint64_t count, uint64_t width) noexcept;
  // Clears `ok` and moves to the end: what every read that does not fit does.
  void fail() noexcept {
    ok = false;
    pos = size;
  }
};

// Four float32 in a row (x, y, z, w or r, g, b, a); each failing read stores 0.
Vec4 readVec4(ByteReader& reader) noexcept;

// Reads the 12-byte signature that opens every legacy file (the text ends at the
// first zero byte within the 12) and checks that it begins with `prefix`
// ("QKZVRES", "QKZVEFF", "QKZVBMS", "QKZVBAN", "QKZVBMT", "QKZVBSK"). On success
// the whole text, for example "QKZVRES 0109"; otherwise nothing, and `error`
// (when given) receives: Unexpected signature: "<text>" (expected "<prefix>").
std::optional<std::string> readSignature(ByteReader& reader, std::string_view prefix, std::string* error);

// Assigns `message` to the error sink when one is given; a later message
// replaces an earlier one.
inline void setError(std::string* error, std::string_view message) {
  if (error) error->assign(message);
}

// Text of the failure that an allocation failure becomes at a reader's entry.
inline constexpr std::string_view kOutOfMemory = "out of memory";

// Runs a reader's body; an allocation failure inside it becomes the failed
// result `Result{}` with "out of memory" in the sink, so no reader throws out of
// the cook's worker threads.
template <typename Result, typename Body>
Result guardAllocation(std::string* error, Body&& body) {
  try {
    return body();
  } catch (const std::bad_alloc&) {
  } catch (const std::length_error&) {
  }
  setError(error, kOutOfMemory);
  return Result{};
}

}  // namespace vantrel::legacy
