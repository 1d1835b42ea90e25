// The readers of the incoming traffic (own vitals, weather, academy flag) on
// any text, and the premium shop's preference name rule: no reader throws or
// stores a non-finite value, and a usable name never leaves its folder.
// fuzz-links: vantrel_app
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "app/world/world_flow_rules.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  for (uint16_t code : {uint16_t{0x8031}, uint16_t{0x803A}, uint16_t{0x803C}}) {
    for (bool held : {false, true}) {
      vantrel_app::OwnVitals vitals;
      vantrel_app::applyOwnVitals(code, text, held, vitals);
      for (double v : {vitals.hp, vitals.maxHp, vitals.mp, vitals.maxMp, vitals.level, vitals.exp})
        if (!std::isfinite(v)) std::abort();
      if (vitals.maxHp < 0 || vitals.maxMp < 0) std::abort();
    }
  }
  int type = 0;
  double amount = 0.0;
  vantrel_app::readClimate(text, type, amount);
  bool academy = false;
  vantrel_app::readAcademyFlag(text, academy);
  if (vantrel_app::isSafeVeskName(text)) {
    if (text.empty() || text.find('/') != std::string_view::npos ||
        text.find('\\') != std::string_view::npos || text.find("..") != std::string_view::npos ||
        text.find('\0') != std::string_view::npos)
      std::abort();
  }
  return 0;
}
