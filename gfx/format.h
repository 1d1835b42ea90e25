// Texture format facts (block sizes, level sizes) and the software decoders
// that turn compressed blocks into RGBA8 for drivers without the format.
#pragma once

#include <cstddef>
#include <cstdint>

#include "gfx/gfx.h"

namespace gfx {

struct FormatInfo {
  const char* name;
  uint8_t blockWidth, blockHeight;
  uint8_t blockBytes;  // bytes per block; for plain formats the bytes per pixel
  bool compressed;
  bool depth;
};

const FormatInfo& formatInfo(TextureFormat format);
// Bytes of one level: whole blocks for compressed formats.
uint32_t levelSize(TextureFormat format, uint32_t width, uint32_t height);

// Decodes one width x height level of a compressed format (bc1-3, etc1, etc2,
// etc2a, etc2a1, astc4x4, astc6x6) into RGBA8, top row first, width*height*4
// bytes. False when the format is not compressed or src is shorter than the
// level; dst is then left untouched.
bool decodeToRgba8(TextureFormat format, const uint8_t* src, size_t srcSize, uint32_t width, uint32_t height,
                   uint8_t* dst);

// Single-block ETC decoders (our own); out is 4x4 RGBA8, row-major.
void decodeEtc2RgbBlock(const uint8_t block[8], uint8_t out[64]);
void decodeEtc2PunchThroughBlock(const uint8_t block[8], uint8_t out[64]);
// Overwrites the alpha channel of a decoded block from an EAC 8-bit alpha block.
void decodeEacAlphaBlock(const uint8_t block[8], uint8_t out[64]);

}  // namespace gfx
