// The own character's look: the debug equipment, the avatar slots and the
// spawn with its log lines.
#include <gtest/gtest.h>

#include <memory>

#include "app/actors/actor_look.h"
#include "app/world/world_scene.h"
#include "core/props.h"
#include "log_capture.h"

using namespace vantrel_app;

namespace {

using Pieces = std::vector<std::pair<int, std::string>>;

Pieces lookPieces(const ActorLook& look) {
  Pieces out;
  for (const ActorLook::Piece& piece : look.equipment) out.emplace_back(piece.slot, piece.code);
  return out;
}

TEST(OwnLookTest, DebugEquipmentText) {
  struct Case {
    const char* text;
    Pieces pieces;
    bool known;
  };
  const Case cases[] = {
      {"", {{3, "KEEP"}}, false},
      {"0", {{3, "KEEP"}}, false},
      {"starter",
       {{1, "ITEM_CH_M_CLOTHES_01_BA_A_DEF"},
        {4, "ITEM_CH_M_CLOTHES_01_LA_A_DEF"},
        {5, "ITEM_CH_M_CLOTHES_01_FA_A_DEF"},
        {6, "ITEM_CH_SWORD_01_A_DEF"},
        {7, "ITEM_CH_SHIELD_01_A_DEF"}},
       true},
      {"6:A,junk,7:", {{6, "A"}, {7, ""}}, true},
      {"x:B,:C", {{0, "B"}, {0, "C"}}, true},
      {"junk", {}, true},
  };
  for (const Case& c : cases) {
    ActorLook look;
    look.equipment.push_back({3, "KEEP", 2});
    look.applyDebugEquipmentText(c.text);
    EXPECT_EQ(lookPieces(look), c.pieces) << c.text;
    EXPECT_EQ(look.equipmentKnown, c.known) << c.text;
  }
  vantrel::resetPropertiesForTesting();
  vantrel::systemPropertySet("debug.vantrel.equip", "9:Z");
  ActorLook fromProperty;
  fromProperty.applyDebugEquipment();
  EXPECT_EQ(lookPieces(fromProperty), (Pieces{{9, "Z"}}));
  vantrel::resetPropertiesForTesting();
}

class OwnLookScene : public ::testing::Test {
 protected:
  void SetUp() override { vantrel::resetPropertiesForTesting(); }
  void TearDown() override { vantrel::resetPropertiesForTesting(); }

  void setAvatar(int index, const std::string& code) {
    vantrel::game::ItemStack item;
    item.codeName = code;
    scene.gameState.inventory.avatars[index] = item;
  }

  WorldScene scene;
};

TEST_F(OwnLookScene, AvatarSlotsReplaceOnlyTheCostumeEntries) {
  setAvatar(2, "AVATAR_HAT");
  setAvatar(4, "");
  ActorLook look;
  look.equipment = {{1, "ARMOR", 3}, {102, "OLD_HAT", 0}, {104, "OLD_WING", 0}, {6, "SWORD", 7}};
  scene.applyAvatarSlots(look);
  EXPECT_FALSE(look.avatarApplied);  // equipment unknown: nothing merged
  EXPECT_EQ(look.equipment.size(), 4u);

  look.equipmentKnown = true;
  scene.applyAvatarSlots(look);
  EXPECT_TRUE(look.avatarApplied);
  EXPECT_EQ(lookPieces(look), (Pieces{{1, "ARMOR"}, {6, "SWORD"}, {102, "AVATAR_HAT"}}));
  EXPECT_EQ(look.equipment[1].plus, 7);
  scene.applyAvatarSlots(look);
  EXPECT_EQ(look.equipment.size(), 3u);  // not duplicated
}

TEST_F(OwnLookScene, RespawnLogsTheLookAndTheDebugListReplacesAvatars) {
  LogCapture log;
  scene.actorsReady = true;
  scene.selectedCharacter.characterId = 5;
  scene.selectedCharacter.refCharId = 1907;
  scene.selectedCharacter.equip = {{1, "ARMOR"}};
  setAvatar(0, "AVATAR_DRESS");
  const uint32_t first = scene.respawnOwnActor();
  EXPECT_NE(first, 0u);
  std::vector<std::string> lines = log.lines("VantrelWorld");
  ASSERT_GE(lines.size(), 3u);
  EXPECT_EQ(lines[0], "own look: refId 1907 equipmentKnown 1 pieces 2");
  EXPECT_EQ(lines[1], "own equip slot 1 ARMOR +0");
  EXPECT_EQ(lines[2], "own equip slot 100 AVATAR_DRESS +0");

  vantrel::systemPropertySet("debug.vantrel.equip", "6:A");
  const uint32_t second = scene.respawnOwnActor();
  EXPECT_NE(second, first);
  EXPECT_EQ(scene.actorRenderer.actor(static_cast<int>(first)), nullptr);  // the old own actor went
  lines = log.lines("VantrelWorld");
  EXPECT_EQ(lines[3], "own look: refId 1907 equipmentKnown 1 pieces 1");
  EXPECT_EQ(lines[4], "own equip slot 6 A +0");

  // Without the actor renderer no own actor is spawned; the line still says so.
  scene.actorsReady = false;
  EXPECT_EQ(scene.respawnOwnActor(), 0u);
}

}  // namespace
