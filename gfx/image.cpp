#include "gfx/image.h"

#include <png.h>

#include <cstdio>
#include <system_error>
#include <vector>

namespace gfx {
namespace {

void pngError(png_structp png, png_const_charp message) {
  auto* error = static_cast<std::string*>(png_get_error_ptr(png));
  if (error) *error = message;
  png_longjmp(png, 1);
}
void pngWarning(png_structp, png_const_charp) {}

bool fail(std::string* error, const std::string& text) {
  if (error) *error = text;
  return false;
}

// libpng reports errors through longjmp, so this function keeps only plain
// data on its stack.
bool writeRows(FILE* file, uint32_t width, uint32_t height, png_bytep* rows, std::string* error) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, error, pngError, pngWarning);
  if (!png) return fail(error, "png_create_write_struct failed");
  png_infop info = png_create_info_struct(png);
  if (!info || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_init_io(png, file);
  png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  png_write_image(png, rows);
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}

}  // namespace

bool writePng(const std::filesystem::path& path, uint32_t width, uint32_t height, uint32_t pitch, TextureFormat format,
              const void* data, uint32_t size, bool yFlip, std::string* error) {
  if (format != TextureFormat::rgba8 && format != TextureFormat::bgra8) return fail(error, "unsupported pixel format");
  if (width == 0 || height == 0 || pitch < width * 4 || uint64_t(pitch) * (height - 1) + width * 4ull > size)
    return fail(error, "image size does not match its data");
  std::vector<uint8_t> pixels(size_t(width) * height * 4);
  std::vector<png_bytep> rows(height);
  const auto* src = static_cast<const uint8_t*>(data);
  bool swap = format == TextureFormat::bgra8;
  for (uint32_t y = 0; y < height; ++y) {
    const uint8_t* in = src + size_t(yFlip ? height - 1 - y : y) * pitch;
    uint8_t* out = &pixels[size_t(y) * width * 4];
    for (uint32_t x = 0; x < width; ++x) {
      out[x * 4 + 0] = in[x * 4 + (swap ? 2 : 0)];
      out[x * 4 + 1] = in[x * 4 + 1];
      out[x * 4 + 2] = in[x * 4 + (swap ? 0 : 2)];
      out[x * 4 + 3] = in[x * 4 + 3];
    }
    rows[y] = out;
  }
  std::filesystem::path temp = path;
  temp += ".tmp";
  FILE* file = std::fopen(temp.c_str(), "wb");
  if (!file) return fail(error, "cannot open " + temp.string());
  bool ok = writeRows(file, width, height, rows.data(), error);
  ok = (std::fclose(file) == 0) && ok;
  std::error_code ec;
  if (ok) std::filesystem::rename(temp, path, ec);
  if (!ok || ec) {
    std::filesystem::remove(temp, ec);
    return ok ? fail(error, "cannot rename " + temp.string()) : false;
  }
  return true;
}

}  // namespace gfx
