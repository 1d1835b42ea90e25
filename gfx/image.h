// PNG writing for screenshots: takes the pixels exactly as the screenshot
// callback hands them over.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

#include "gfx/gfx.h"

namespace gfx {

// Writes an RGBA8 or BGRA8 image (pitch bytes per row; rows bottom-up when
// yFlip) as an 8-bit RGBA PNG, through a temporary file renamed into place.
// False with `error` set when the format is not one of those or writing fails.
bool writePng(const std::filesystem::path& path, uint32_t width, uint32_t height, uint32_t pitch, TextureFormat format,
              const void* data, uint32_t size, bool yFlip, std::string* error = nullptr);

}  // namespace gfx
