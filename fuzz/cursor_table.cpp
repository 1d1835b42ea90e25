// Fuzz target: the desktop cursor table (cursors.json) and a cursor picture.
// The input is the JSON text, a NUL byte, then the picture's bytes (PNG, BMP,
// ... as stb_image reads them). Every picture the table names stays inside the
// cursor folder; a decoded picture is within the size limit, its pixels match
// its size, and its hotspot is not negative.
// fuzz-links: vantrel_app
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "app/desktop/cursors.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace vantrel::desktop;
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const size_t nul = input.find('\0');
  const std::string_view json = input.substr(0, nul);
  const std::string_view picture = nul == std::string_view::npos ? std::string_view() : input.substr(nul + 1);

  CursorTable table;
  const bool loaded = table.parse(json);
  if (loaded == (table.groups.empty() || table.states.empty())) __builtin_trap();
  for (const auto& [name, images] : table.groups)
    for (const CursorImage& image : images)
      if (!cursorFileNameAllowed(image.file)) __builtin_trap();

  CursorImage chosen;
  for (uint8_t kind = 0; kind < 9; ++kind)
    for (int state = 0; state < 2; ++state)
      if (const CursorImage* image = table.find(kind, state)) chosen = *image;
  if (picture.empty()) return 0;
  const CursorPicture decoded = decodeCursorBytes(picture, chosen);
  if (decoded.rgba.empty()) return 0;
  if (decoded.width < 1 || decoded.height < 1 || decoded.width > kMaxCursorSide ||
      decoded.height > kMaxCursorSide)
    __builtin_trap();
  if (decoded.rgba.size() != size_t(decoded.width) * size_t(decoded.height) * 4) __builtin_trap();
  if (decoded.hotspotX < 0 || decoded.hotspotY < 0) __builtin_trap();
  return 0;
}
