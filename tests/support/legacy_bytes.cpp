#include "tests/support/legacy_bytes.h"

#include <cstring>
#include <stdexcept>

namespace vantrel::test {

LegacyBytes& LegacyBytes::u8(uint8_t v) {
  bytes.push_back(v);
  return *this;
}

LegacyBytes& LegacyBytes::u16(uint16_t v) {
  bytes.push_back(uint8_t(v));
  bytes.push_back(uint8_t(v >> 8));
  return *this;
}

LegacyBytes& LegacyBytes::u32(uint32_t v) {
  for (int i = 0; i < 4; ++i) bytes.push_back(uint8_t(v >> (8 * i)));
  return *this;
}

LegacyBytes& LegacyBytes::f32(float v) {
  uint32_t bits;
  std::memcpy(&bits, &v, sizeof bits);
  return u32(bits);
}

LegacyBytes& LegacyBytes::str(std::string_view text) {
  u32(static_cast<uint32_t>(text.size()));
  return raw(text);
}

LegacyBytes& LegacyBytes::raw(std::span<const uint8_t> data) {
  bytes.insert(bytes.end(), data.begin(), data.end());
  return *this;
}

LegacyBytes& LegacyBytes::raw(std::string_view data) {
  bytes.insert(bytes.end(), data.begin(), data.end());
  return *this;
}

LegacyBytes& LegacyBytes::zeros(size_t count) {
  bytes.insert(bytes.end(), count, 0);
  return *this;
}

LegacyBytes& LegacyBytes::signature(std::string_view text) {
  for (size_t i = 0; i < 12; ++i) bytes.push_back(i < text.size() ? uint8_t(text[i]) : 0);
  return *this;
}

size_t LegacyBytes::at(std::string_view name) const {
  auto it = marks.find(name);
  if (it == marks.end()) throw std::out_of_range("no mark " + std::string(name));
  return it->second;
}

void LegacyBytes::patchU8(size_t offset, uint8_t v) {
  bytes.at(offset) = v;
}

void LegacyBytes::patchU16(size_t offset, uint16_t v) {
  bytes.at(offset + 1);
  bytes[offset] = uint8_t(v);
  bytes[offset + 1] = uint8_t(v >> 8);
}

void LegacyBytes::patchU32(size_t offset, uint32_t v) {
  bytes.at(offset + 3);
  for (int i = 0; i < 4; ++i) bytes[offset + i] = uint8_t(v >> (8 * i));
}

void LegacyBytes::patchF32(size_t offset, float v) {
  uint32_t bits;
  std::memcpy(&bits, &v, sizeof bits);
  patchU32(offset, bits);
}

uint32_t LegacyBytes::u32At(size_t offset) const {
  bytes.at(offset + 3);
  return uint32_t(bytes[offset]) | uint32_t(bytes[offset + 1]) << 8 | uint32_t(bytes[offset + 2]) << 16 |
         uint32_t(bytes[offset + 3]) << 24;
}

std::vector<uint8_t> LegacyBytes::cut(size_t length) const {
  if (length > bytes.size()) throw std::out_of_range("cut beyond the end");
  return std::vector<uint8_t>(bytes.begin(), bytes.begin() + length);
}

}  // namespace vantrel::test
