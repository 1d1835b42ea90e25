#include "assets/formats/cooked_texture.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <stdexcept>

#include "assets/formats/pack_reader.h"
#include "core/file_bytes.h"

namespace vantrel::fx {
namespace {

constexpr char kEmbedded[4] = {'V', 'T', 'X', '1'};
constexpr char kReference[4] = {'V', 'T', 'X', '2'};
constexpr size_t kHeaderBytes = 15;

CookedTexture fail(std::string* error, std::string_view message) {
  if (error) error->assign(message);
  return CookedTexture{};
}

CookedTexture parse(const uint8_t* data, size_t size, std::string* error) {
  CookedTexture t;
  if (size < 4) return fail(error, "bad vtx magic");
  if (std::memcmp(data, kReference, 4) == 0)
    t.external = true;
  else if (std::memcmp(data, kEmbedded, 4) != 0)
    return fail(error, "bad vtx magic");
  if (size < kHeaderBytes) return fail(error, "truncated vtx");
  uint32_t payloadSize = 0;
  std::memcpy(&t.width, data + 4, 2);
  std::memcpy(&t.height, data + 6, 2);
  t.format = data[8];
  t.mipCount = data[9];
  t.atlas = data[10] != 0;
  std::memcpy(&payloadSize, data + 11, 4);
  if (size - kHeaderBytes < payloadSize) return fail(error, "truncated vtx");
  t.payload.assign(data + kHeaderBytes, data + kHeaderBytes + payloadSize);
  t.ok = true;
  return t;
}

const char* formatName(uint8_t code) {
  switch (code) {
    case kTextureEtc2:
      return "ETC2";
    case kTextureEtc2Alpha:
      return "ETC2A";
    default:
      return "RGBA8";
  }
}

}  // namespace

CookedTexture parseCookedTexture(const uint8_t* data, size_t size, std::string* error) {
  try {
    return parse(data, size, error);
  } catch (const std::bad_alloc&) {
  } catch (const std::length_error&) {
  }
  return fail(error, actor::kOutOfMemory);
}

CookedTexture loadCookedTexture(const std::string& path, std::string* error) {
  std::vector<uint8_t> bytes;
  if (!readFileBytes(path, bytes)) {
    if (error) *error = "cannot read " + path;
    return CookedTexture{};
  }
  return parseCookedTexture(bytes.data(), bytes.size(), error);
}

void writeCookedTexture(const CookedTexture& t, std::vector<uint8_t>& out) {
  actor::appendBytes(out, t.external ? kReference : kEmbedded, 4);
  actor::appendU16(out, t.width);
  actor::appendU16(out, t.height);
  actor::appendU8(out, t.format);
  actor::appendU8(out, t.mipCount);
  actor::appendU8(out, t.atlas ? 1 : 0);
  actor::appendBlob(out, t.payload);
}

gfx::TextureFormat textureFormatOf(uint8_t formatCode) {
  switch (formatCode) {
    case kTextureEtc2:
      return gfx::TextureFormat::etc2;
    case kTextureEtc2Alpha:
      return gfx::TextureFormat::etc2a;
    default:
      return gfx::TextureFormat::rgba8;
  }
}

uint64_t expectedPayloadBytes(uint16_t width, uint16_t height, uint8_t formatCode, uint8_t mipCount) {
  uint64_t total = 0;
  uint64_t w = width, h = height;
  for (uint8_t level = 0; level < mipCount; ++level) {
    if (formatCode == kTextureEtc2 || formatCode == kTextureEtc2Alpha) {
      const uint64_t blocks = std::max<uint64_t>(1, (w + 3) / 4) * std::max<uint64_t>(1, (h + 3) / 4);
      total += blocks * (formatCode == kTextureEtc2 ? 8 : 16);
    } else {
      total += w * h * 4;
    }
    w = std::max<uint64_t>(1, w / 2);
    h = std::max<uint64_t>(1, h / 2);
  }
  return total;
}

bool checkTextureUpload(const CookedTexture& t, std::string* reason) {
  const uint8_t chain = gfx::mipChainLength(t.width, t.height);
  if (t.mipCount == 0 || t.mipCount > chain) {
    if (reason)
      *reason = "mip count " + std::to_string(t.mipCount) + " outside 1.." + std::to_string(chain) + " for " +
                std::to_string(t.width) + "x" + std::to_string(t.height);
    return false;
  }
  if (t.external) {
    if (t.format != kTextureEtc2 && t.format != kTextureEtc2Alpha) {
      if (reason)
        *reason = "streamed texture of format " + std::to_string(t.format) + " (must be ETC2, 1 or 2)";
      return false;
    }
    return true;
  }
  const uint64_t needed = expectedPayloadBytes(t.width, t.height, t.format, t.mipCount);
  if (t.payload.size() < needed) {
    if (reason)
      *reason = "payload of " + std::to_string(t.payload.size()) + " bytes, " + std::to_string(t.mipCount) +
                " levels of " + std::to_string(t.width) + "x" + std::to_string(t.height) + " " +
                formatName(t.format) + " need " + std::to_string(needed);
    return false;
  }
  return true;
}

}  // namespace vantrel::fx
