// One world label as the scene hands it to the UI each frame: its anchor on
// the surface (the label's bottom centre, pixels), what it draws and its
// texts and pictures. The scene builds the whole list; the UI's label layer
// draws it.
#pragma once

#include <cstdint>
#include <string>

namespace vantrel::ui {

struct WorldLabel {
  float x = 0.0f;
  float y = 0.0f;
  // 0 and 1 name lines (they count against the scene's label cap); 3 and 4
  // quest marks (4: ready to hand in); 5 caption; 6 gauge; 7 health bars.
  uint8_t kind = 0;
  uint32_t color = 0xFFFFFF;  // 0xRRGGBB; the gauge colour for kind 6
  bool bold = false;
  bool steady = false;
  uint8_t jobIcon = 0;
  bool wanted = false;
  uint8_t streamerBadge = 0;
  std::string secondCrest;
  std::string crest;
  bool partyMember = false;
  std::string titleSkin;
  int titleOffset = 0;
  std::string badgeSkin;
  std::string nameSkin;
  float width = 0.0f;
  float height = 0.0f;
  std::string text;
};

}  // namespace vantrel::ui
