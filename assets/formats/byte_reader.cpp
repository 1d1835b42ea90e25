#include "assets/formats/byte_reader.h"

#include <cstring>

namespace vantrel::legacy {

ByteReader::ByteReader(Bytes bytes, uint64_t start) : data(bytes.data()), size(bytes.size()) {
  if (start > size)
    fail();
  else
    pos = start;
}

uint8_t ByteReader::readU8() noexcept {
  if (remaining() < 1) {
    fail();
    return 0;
  }
  return data[pos++];
}

uint16_t ByteReader::readU16() noexcept {
  if (remaining() < 2) {
    fail();
    return 0;
  }
  const uint8_t* p = data + pos;
  pos += 2;
  return static_cast<uint16_t>(p[0] | p[1] << 8);
}

uint32_t ByteReader::readU32() noexcept {
  if (remaining() < 4) {
    fail();
    return 0;
  }
  const uint8_t* p = data + pos;
  pos += 4;
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

float ByteReader::readF32() noexcept {
  uint32_t bits = readU32();
  float value;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

Mat4 ByteReader::readMatrix16() noexcept {
  Mat4 m;
  for (float& v : m) v = readF32();
  return m;
}

std::string ByteReader::readString() {
  // A length word that does not fit reads as 0: an empty string after that failure.
  uint32_t length = readU32();
  if (length == 0) return {};
  if (remaining() < length) {
    fail();
    return {};
  }
  const char* p = reinterpret_cast<const char*>(data + pos);
  pos += length;
  const void* zero = std::memchr(p, 0, length);
  size_t used = zero ? static_cast<size_t>(static_cast<const char*>(zero) - p) : length;
  return std::string(p, used);
}

void ByteReader::skip(uint64_t count) noexcept {
  if (remaining() < count)
    fail();
  else
    pos += count;
}

void ByteReader::seek(uint64_t offset) noexcept {
  if (offset > size)
    fail();
  else
    pos = offset;
}

bool ByteReader::hasRoom(uint64_t count, uint64_t width) noexcept {
  if (width == 0) width = 1;
  if (remaining() / width >= count) return true;
  ok = false;
  return false;
}

Vec4 readVec4(ByteReader& reader) noexcept {
  Vec4 v;
  for (float& c : v) c = reader.readF32();
  return v;
}

std::optional<std::string> readSignature(ByteReader& reader, std::string_view prefix, std::string* error) {
  std::string text;
  if (reader.remaining() < 12) {
    reader.fail();
  } else {
    const char* p = reinterpret_cast<const char*>(reader.data + reader.pos);
    reader.pos += 12;
    const void* zero = std::memchr(p, 0, 12);
    text.assign(p, zero ? static_cast<size_t>(static_cast<const char*>(zero) - p) : 12);
  }
  if (reader.ok && text.size() >= prefix.size() && text.compare(0, prefix.size(), prefix) == 0) return text;
  if (error) {
    std::string message = "Unexpected signature: \"";
    message += text;
    message += "\" (expected \"";
    message += prefix;
    message += "\")";
    *error = std::move(message);
  }
  return std::nullopt;
}

}  // namespace vantrel::legacy
