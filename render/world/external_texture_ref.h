// The external texture reference: the payload of a "VTX2" effect texture, and
// the form in which the world and actor renderers name their streamed
// textures. One byte version (1), one byte alpha kind, one byte of flags (bit
// 0: atlas), then the texture's relative path without a terminator; 4 to 403
// bytes in all.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace vantrel::world {

enum class TextureAlphaKind : uint8_t { plain = 0, cutout = 1, gloss = 2, maskedGloss = 3 };

struct ExternalTextureRef {
  std::string path;       // relative to the streamed texture root
  uint8_t alphaKind = 0;  // TextureAlphaKind
  bool atlas = false;
};

// Decodes a reference. Refuses another size or version, an alpha kind above 3,
// and a path that could leave the texture root or is not plain text: a byte
// below 0x20, '#', '?', '\', "..", or a leading '/'. On refusal `out` is left
// unchanged.
bool parseExternalTextureRef(const uint8_t* bytes, size_t size, ExternalTextureRef& out);

}  // namespace vantrel::world
