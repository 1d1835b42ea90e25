// The desktop layout's classic skin pack as the UI integration sees it: size
// lookups and texture uploads of named pictures. The desktop kit implements it
// over its pack files; the render interface and the skin lookup only read it
// through the process-wide current pointer, which stays null outside the
// desktop layout.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "gfx/gfx.h"

namespace vantrel::ui {

// One picture of the pack: its size in pixels, its stored kind (format code),
// and its stored picture (an embedded DDS file, header first).
struct ClassicTextureEntry {
  uint32_t width = 0;
  uint32_t height = 0;
  uint32_t format = 0;
  uint32_t flags = 0;
  const uint8_t* data = nullptr;
  uint32_t size = 0;
};

// What the renderer is given for one picture: a texture format (RGBA8 unless
// the stored one can be used directly) and the pixel bytes, either owned
// (`pixels`) or a view into the pack (`data`, `size`, used when `pixels` is empty).
struct ClassicTextureUpload {
  gfx::TextureFormat format = gfx::TextureFormat::rgba8;
  std::vector<uint8_t> pixels;
  const uint8_t* data = nullptr;
  uint32_t size = 0;

  std::span<const uint8_t> bytes() const {
    return pixels.empty() ? std::span<const uint8_t>(data, data ? size : 0)
                          : std::span<const uint8_t>(pixels);
  }
};

class ClassicTexturePack {
 public:
  // The pack in use (main thread); null outside the desktop layout. Its owner
  // installs it after a successful load; destruction clears it.
  static ClassicTexturePack* current;

  virtual ~ClassicTexturePack();
  // The picture of that exact name, or null. May read the pack's second file.
  virtual const ClassicTextureEntry* find(std::string_view name) = 0;
  // Fills the upload for a picture of this pack; false when it has no data, 128
  // bytes or less, or a width or height of 0, or cannot be converted.
  virtual bool decodeEntry(const ClassicTextureEntry& entry, ClassicTextureUpload& out) = 0;
  // Number of pictures in the pack's primary file.
  virtual uint32_t pictureCount() const = 0;
};

}  // namespace vantrel::ui
