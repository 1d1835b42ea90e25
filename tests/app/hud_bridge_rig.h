// A HUD bridge bound to real neighbours (game state with a small catalog,
// combat controller, UI system, local player, game session) for the bridge's
// tests.
#pragma once

#include <array>
#include <memory>
#include <string>

#include "app/actors/local_player.h"
#include "app/combat/combat_controller.h"
#include "app/session/game_session.h"
#include "app/world/feedback/hud_bridge.h"
#include "game/data/catalog.h"
#include "game/data/catalog_writer.h"
#include "game/model/character/skill_tree.h"
#include "game/state/game_state.h"
#include "ui/src/system/ui_system.h"
#include "ui/src/system/ui_system_impl.h"
#include "ui/src/windows/action_catalog.h"

namespace hud_rig {

// Catalog ids and codes of the rig.
inline constexpr uint32_t kPotionId = 1001;      // stackable, icon 11
inline constexpr uint32_t kSwordId = 1002;       // weapon class byte 3, rarity 2, icon 12
inline constexpr uint32_t kBowId = 1003;         // weapon class byte 6, icon 13
inline constexpr uint32_t kCureId = 1004;        // "ITEM_CURE": cures and purifies (3, 3, 2, 1)
inline constexpr uint32_t kPetHpId = 1005;       // "ITEM_PET_HP": companion HP (3, 3, 1, 4)
inline constexpr uint32_t kPetFoodId = 1006;     // "ITEM_PET_FOOD": pet hunger (3, 3, 1, 9)
inline constexpr uint32_t kMpId = 1007;          // "ITEM_MP": MP (3, 3, 1, 2)
inline constexpr uint32_t kVigorId = 1008;       // "ITEM_VIGOR": HP and MP (3, 3, 1, 3)
inline constexpr uint32_t kFireSkillId = 501;    // "SKILL_FIRE": icon 21, 10 s cool-down, 50 MP
inline constexpr uint32_t kSpiritSkillId = 502;  // "SKILL_SPIRIT_X": icon 30

inline std::shared_ptr<vantrel::game::GameCatalog> makeCatalog() {
  vantrel::game::CatalogSource src;
  vantrel::game::CatalogItemRow potion;
  potion.id = kPotionId;
  potion.iconIndex = 11;
  potion.codeName = "ITEM_POTION";
  potion.typeIds = {3, 3, 1, 1};
  potion.maxStack = 50;
  vantrel::game::CatalogItemRow sword;
  sword.id = kSwordId;
  sword.iconIndex = 12;
  sword.codeName = "ITEM_SWORD";
  sword.typeIds = {3, 1, 6, 3};
  sword.attr1 = 2;
  sword.maxStack = 1;
  vantrel::game::CatalogItemRow bow = sword;
  bow.id = kBowId;
  bow.iconIndex = 13;
  bow.codeName = "ITEM_BOW";
  bow.typeIds = {3, 1, 6, 6};
  bow.attr1 = 0;
  // Potions that differ from the first only by id, code and type.
  auto potionLike = [&potion](uint32_t id, const char* code, std::array<uint8_t, 4> typeIds) {
    vantrel::game::CatalogItemRow row = potion;
    row.id = id;
    row.codeName = code;
    row.typeIds = typeIds;
    return row;
  };
  const auto cure = potionLike(kCureId, "ITEM_CURE", {3, 3, 2, 1});
  const auto petHp = potionLike(kPetHpId, "ITEM_PET_HP", {3, 3, 1, 4});
  const auto petFood = potionLike(kPetFoodId, "ITEM_PET_FOOD", {3, 3, 1, 9});
  const auto mp = potionLike(kMpId, "ITEM_MP", {3, 3, 1, 2});
  const auto vigor = potionLike(kVigorId, "ITEM_VIGOR", {3, 3, 1, 3});
  src.items = {potion, sword, bow, cure, petHp, petFood, mp, vigor};
  vantrel::game::CatalogEntryRow fire;
  fire.id = kFireSkillId;
  fire.iconIndex = 21;
  fire.codeName = "SKILL_FIRE";
  fire.value0 = 10000;
  fire.value1 = 50;
  vantrel::game::CatalogEntryRow spirit;
  spirit.id = kSpiritSkillId;
  spirit.iconIndex = 30;
  spirit.codeName = "SKILL_SPIRIT_X";
  src.entries = {fire, spirit};
  auto bytes = std::make_shared<std::vector<uint8_t>>(vantrel::game::encodeCatalogPack(src));
  auto catalog = std::make_shared<vantrel::game::GameCatalog>();
  catalog->take(bytes, bytes->data(), bytes->size());
  return catalog;
}

struct Rig {
  std::shared_ptr<vantrel::game::GameCatalog> catalog = makeCatalog();
  vantrel::game::GameState gs;
  vantrel_app::CombatController combat;
  vantrel::ui::UiSystem ui;
  vantrel_app::LocalPlayer player;
  vantrel_app::GameSession session;
  std::string name = "Hero";
  double ownId = 100;
  int32_t regionX = 100, regionZ = 90;
  vantrel_app::HudBridge bridge;
  std::vector<int> actionsRun;  // the character actions the UI ran, oldest first

  explicit Rig(bool withSession = true) {
    gs.setCatalog(catalog.get());
    // Character actions 600-699 in the UI's catalogue (no file behind it);
    // running one reaches the host's hook.
    vantrel::ui::setActionCatalogFolder("hud-rig-actions");
    vantrel::ui::ActionCatalog& actions = vantrel::ui::actionCatalog();
    actions.entries.clear();
    for (int id = 600; id < 700; ++id) actions.entries.push_back({id, "", ""});
    ui.impl().host.runCharacterAction = [this](int id, const std::string&, const std::string&) {
      actionsRun.push_back(id);
    };
    combat.own = {500, 1000, 80, 200, 20, 0};
    vantrel_app::HudBridge::Bindings b;
    b.gameState = &gs;
    b.combat = &combat;
    b.ownPosition = &player;
    b.session = withSession ? &session : nullptr;
    b.ui = &ui;
    b.ownName = &name;
    b.ownId = &ownId;
    b.regionX = &regionX;
    b.regionZ = &regionZ;
    bridge.bind(std::move(b));
  }

  // Puts a stack at a slot (equipment 0-12, bag 13 and up).
  void put(int slot, const std::string& code, uint32_t refId, int quantity = 1, int optLevel = 0) {
    vantrel::game::ItemStack s;
    s.slot = slot;
    s.codeName = code;
    s.refItemId = refId;
    s.quantity = quantity;
    s.optLevel = optLevel;
    auto& items = gs.inventory.items;
    auto at = std::find_if(items.begin(), items.end(), [&](const auto& o) { return o.slot >= slot; });
    if (at != items.end() && at->slot == slot)
      *at = s;
    else
      items.insert(at, s);
    gs.inventory.slotIndex.clear();
    for (size_t i = 0; i < items.size(); ++i) gs.inventory.slotIndex[items[i].slot] = i;
  }

  void learn(uint32_t skillId) {
    gs.skills.learnedSkillIds.insert(skillId);
    gs.skills.skillsStale = true;
  }

  const vantrel::ui::HudData& hud() const { return ui.hudData(); }
};

}  // namespace hud_rig
