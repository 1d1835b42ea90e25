// Floating combat numbers: each UI frame the HUD's combat numbers become
// sprites (pictures of the HUD art pack stretched over screen rectangles)
// drawn before the documents, so the documents lie above them.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace vantrel::ui {

// One combat number of the HUD data, filled by the HUD bridge.
struct HudFloatingNumber {
  float x = 0;          // screen x of the number's centre, pixels
  float y = 0;          // screen y of the anchor, pixels
  float ageMs = 0;      // shown while 0 <= age < 1000
  uint32_t colour = 0;  // tint 0xRRGGBB
  int32_t value = 0;    // digits only when above 0
  uint8_t kind = 0;     // 0 plain; 1 "hcc", 2 "hcb", 3 "hcr" label (above 3 counts as 3)
};

// One picture to draw: a HUD art name over a screen rectangle, tinted with a
// straight-alpha colour.
struct HudSprite {
  std::string name;
  float x = 0, y = 0, width = 0, height = 0;
  uint8_t r = 255, g = 255, b = 255, a = 255;
};

// Appends the sprites of every number on show: its label, then its digits,
// each picture as its white shadow ("s" appended) then itself in the number's
// colour. The number rises 50 scaled units over its second and fades over the
// second half. Width and height are the UI surface in pixels.
void buildCombatNumberSprites(std::span<const HudFloatingNumber> numbers, float width, float height,
                              bool touchLayout, std::vector<HudSprite>& sprites);

}  // namespace vantrel::ui
