// The look of a character as the actor presentation spawns it: the model
// reference, the equipment (slots below 100 from the inventory, 100 to 104 the
// avatar costume slots) and the companion.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace vantrel_app {

// The starter equipment the property "debug.vantrel.equip" = "starter" gives.
inline constexpr const char* kStarterEquipment =
    "1:ITEM_CH_M_CLOTHES_01_BA_A_DEF,4:ITEM_CH_M_CLOTHES_01_LA_A_DEF,5:ITEM_CH_M_CLOTHES_01_FA_A_DEF,"
    "6:ITEM_CH_SWORD_01_A_DEF,7:ITEM_CH_SHIELD_01_A_DEF";

struct ActorLook {
  struct Piece {
    int slot = 0;
    std::string code;
    int plus = 0;
  };

  uint32_t refId = 0;
  bool equipmentKnown = false;
  bool avatarApplied = false;
  std::vector<Piece> equipment;
  std::string companionCode;
  bool companionOut = false;
  // Built from a full snapshot record; sitting; the mount and whether the
  // character rides it.
  bool fullRecord = false;
  bool sitting = false;
  std::string mountCode;
  bool riding = false;

  // Replaces the equipment by the list of "debug.vantrel.equip" (nothing when
  // it is empty or "0"; "starter" is the built-in list).
  void applyDebugEquipment();
  // The same with the property's text given.
  void applyDebugEquipmentText(const std::string& text);
};

}  // namespace vantrel_app
