// Fuzz target: the colour and gradient attributes of the vector elements
// (parseHexColour on the whole input, parseGradientStops and sampling of what
// it parsed across and beyond 0..1).
// fuzz-links: vantrel_ui
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "ui/src/integration/mesh_element.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  vantrel::ui::StraightColour colour;
  if (vantrel::ui::parseHexColour(text, colour)) {
    const auto bytes = vantrel::ui::premultiplyColour(colour, 1);
    if (bytes.r > bytes.a || bytes.g > bytes.a || bytes.b > bytes.a) __builtin_trap();
  }
  const auto stops = vantrel::ui::parseGradientStops(text);
  for (size_t i = 1; i < stops.size(); ++i)
    if (stops[i].position < stops[i - 1].position) __builtin_trap();
  if (!stops.empty())
    for (float t : {-1.f, 0.f, 0.25f, 0.5f, 1.f, 2.f, stops.front().position, stops.back().position}) {
      const auto c = vantrel::ui::sampleGradient(stops, t);
      (void)vantrel::ui::premultiplyColour(c, 0.5f);
    }
  return 0;
}
