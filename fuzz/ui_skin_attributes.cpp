// Fuzz target: the skin element's attribute readers. The input is split at
// line feeds into "uv", "tint", "rgb", "fill" and a style text; each is read
// as the element reads it (scanFloats, the six-digit tint test, colorByteOr255,
// colorByte) and the style with readDpLength for "width:" and "height:".
// fuzz-links: vantrel_ui
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "ui/src/hud/skin_helpers.h"
#include "ui/src/integration/mesh_element.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view rest(reinterpret_cast<const char*>(data), size);
  std::string_view fields[5];
  for (std::string_view& field : fields) {
    const size_t end = rest.find('\n');
    field = rest.substr(0, end);
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
  }
  float uv[4] = {0, 0, 1, 1};
  if (vantrel::ui::scanFloats(fields[0], uv, 4) > 4) __builtin_trap();
  for (int i = 0; i < 3; ++i) {
    (void)vantrel::ui::colorByte(fields[1], i);
    const int rgb = vantrel::ui::colorByteOr255(fields[2], i);
    if (fields[2].size() < 6 && rgb != 255) __builtin_trap();
  }
  for (int i = 0; i < 4; ++i) (void)vantrel::ui::colorByte(fields[3], i);
  float length = 0;
  (void)vantrel::ui::readDpLength(fields[4], "width:", length);
  (void)vantrel::ui::readDpLength(fields[4], "height:", length);
  (void)vantrel::ui::readDpLength(fields[4], "", length);
  return 0;
}
