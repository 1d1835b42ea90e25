// Effect textures (".vtx"): one texture a file, loaded by the effect system as
// "tex/<name>.vtx". A "VTX1" file carries the level data itself; a "VTX2" file
// carries only a reference to a streamed texture (see
// render/world/external_texture_ref.h for its payload).
//
// Layout, little-endian: 4-byte magic, uint16 width, uint16 height, uint8
// format code, uint8 mipCount, uint8 atlas, uint32 payloadSize, then the
// payload. Bytes after the payload are ignored. The reader checks only the
// magic and the lengths, so that the payload can go to the GPU unchanged; users
// pass it through checkTextureUpload first.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "gfx/gfx.h"

namespace vantrel::fx {

// Format codes: 1 ETC2 RGB (8 bytes a 4×4 block), 2 ETC2 with alpha (16 bytes
// a block), anything else (the cook writes 4) 8-bit RGBA.
inline constexpr uint8_t kTextureEtc2 = 1, kTextureEtc2Alpha = 2, kTextureRgba8 = 4;

struct CookedTexture {
  uint16_t width = 0, height = 0;  // of the largest level
  uint8_t format = 0;
  uint8_t mipCount = 0;   // levels in the payload (1 for a single level)
  bool atlas = false;     // a sheet of frames animated by texture slide
  bool external = false;  // "VTX2": the payload is a streamed texture reference
  std::vector<uint8_t> payload;
  bool ok = false;  // on failure only `ok` and the error text mean anything

  bool operator==(const CookedTexture&) const = default;
};

// Decodes a file image. Failures: "bad vtx magic" (neither "VTX1" nor "VTX2",
// or fewer than 4 bytes), "truncated vtx" (the header or the payload cut
// short), "out of memory".
CookedTexture parseCookedTexture(const uint8_t* data, size_t size, std::string* error);

// Reads the file whole and decodes it; a file that cannot be read gives
// "cannot read " followed by the path.
CookedTexture loadCookedTexture(const std::string& path, std::string* error);

// Appends the file image ("VTX2" when `external`, atlas as 0 or 1); never fails.
void writeCookedTexture(const CookedTexture& texture, std::vector<uint8_t>& out);

// The renderer format of a format code: 1 etc2, 2 etc2a, anything else rgba8.
gfx::TextureFormat textureFormatOf(uint8_t formatCode);

// The bytes `mipCount` levels take, the largest first, each level halving and
// never below 1 pixel: ETC2 in whole 4×4 blocks of 8 or 16 bytes, RGBA8 at 4
// bytes a pixel. In 64 bits.
uint64_t expectedPayloadBytes(uint16_t width, uint16_t height, uint8_t formatCode, uint8_t mipCount);

// The check a user runs on a loaded texture before handing a "VTX1" payload to
// the renderer (or a "VTX2" header to the streamed texture). True when it
// fits; otherwise `reason` (when given) receives a text for the user's log:
// a mipCount of 0 or above the full chain, a "VTX2" whose format is not ETC2
// (1 or 2), or a "VTX1" payload shorter than its levels.
bool checkTextureUpload(const CookedTexture& texture, std::string* reason);

}  // namespace vantrel::fx
