// Builds the little-endian files of the game's legacy formats for tests and
// fuzz seeds, and remembers named offsets so that a test can cut a file at a
// byte or patch one field of it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vantrel::test {

class LegacyBytes {
 public:
  std::vector<uint8_t> bytes;
  std::map<std::string, size_t, std::less<>> marks;

  size_t size() const { return bytes.size(); }
  std::span<const uint8_t> view() const { return bytes; }

  LegacyBytes& u8(uint8_t v);
  LegacyBytes& u16(uint16_t v);
  LegacyBytes& u32(uint32_t v);
  LegacyBytes& i32(int32_t v) { return u32(static_cast<uint32_t>(v)); }
  LegacyBytes& f32(float v);
  // A legacy string: uint32 length, then the bytes.
  LegacyBytes& str(std::string_view text);
  LegacyBytes& raw(std::span<const uint8_t> data);
  LegacyBytes& raw(std::string_view data);
  LegacyBytes& zeros(size_t count);
  // The 12-byte signature field: the text, cut or padded with zero bytes.
  LegacyBytes& signature(std::string_view text);

  // Names the current end (or `offset`) for later patches and cuts.
  void mark(std::string_view name) { mark(name, bytes.size()); }
  void mark(std::string_view name, size_t offset) { marks[std::string(name)] = offset; }
  bool has(std::string_view name) const { return marks.find(name) != marks.end(); }
  // The offset of a mark; an unknown name throws std::out_of_range.
  size_t at(std::string_view name) const;

  void patchU8(size_t offset, uint8_t v);
  void patchU16(size_t offset, uint16_t v);
  void patchU32(size_t offset, uint32_t v);
  void patchF32(size_t offset, float v);
  void patchU32(std::string_view name, uint32_t v) { patchU32(at(name), v); }
  uint32_t u32At(size_t offset) const;

  // The first `length` bytes.
  std::vector<uint8_t> cut(size_t length) const;
};

}  // namespace vantrel::test
