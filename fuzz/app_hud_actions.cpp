// Fuzz target: the HUD bridge's action words. Input: lines, each one word
// handed to handleAction on a bridge bound to a game state with filled quick
// slots, a bag and companions, and hooks that only count their calls. After
// every word the page stays within 1-4 and nothing the word queued is lost.
// fuzz-links: vantrel_app
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "app/actors/local_player.h"
#include "app/actors/remote_entities.h"
#include "app/combat/combat_controller.h"
#include "app/session/game_session.h"
#include "app/world/feedback/hud_bridge.h"
#include "game/state/game_state.h"
#include "ui/src/system/ui_system.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static vantrel::game::GameState gs;
  static vantrel::ui::UiSystem ui;
  static vantrel_app::CombatController combat;
  static vantrel_app::LocalPlayer player;
  static vantrel_app::GameSession session;
  static vantrel_app::RemoteEntities entities;
  static const std::string name = "Fuzz";
  static const double ownId = 100;
  static const int32_t regionX = 100, regionZ = 90;
  static int hookCalls = 0;
  static bool prepared = false;
  if (!prepared) {
    prepared = true;
    for (int i = 0; i < 51; i += 3) gs.skills.slots[size_t(i)].item = "ITEM_FUZZ";
    for (int i = 1; i < 51; i += 3) gs.skills.slots[size_t(i)].group = "SKILL_FUZZ";
    for (int i = 2; i < 51; i += 6) gs.skills.slots[size_t(i)].action = i;
    vantrel::game::ItemStack stack;
    stack.slot = 20;
    stack.codeName = "ITEM_FUZZ";
    gs.inventory.items.push_back(stack);
    gs.inventory.slotIndex[20] = 0;
    gs.companions.transport.emplace().active = true;
    combat.skillBar = {{1, "SKILL_FUZZ", 1000}};
    session.latestSnapshotTick = 1e300;
  }
  vantrel_app::HudBridge bridge;
  vantrel_app::HudBridge::Bindings b;
  b.gameState = &gs;
  b.combat = &combat;
  b.ui = &ui;
  b.session = &session;
  b.entities = &entities;
  b.ownPosition = &player;
  b.ownName = &name;
  b.ownId = &ownId;
  b.regionX = &regionX;
  b.regionZ = &regionZ;
  b.ownClipSeconds = [](uint32_t clip) { return clip % 3 == 0 ? 0.0f : 1.0f; };
  b.stopFollowing = [] { ++hookCalls; };
  b.pickupLoot = nullptr;
  b.targetNearestUnique = [] { ++hookCalls; };
  b.cycleTarget = [] { ++hookCalls; };
  b.toggleBot = [] { ++hookCalls; };
  bridge.bind(b);
  bridge.pickupCandidate = INT64_MAX;

  std::string_view rest(reinterpret_cast<const char*>(data), size);
  while (!rest.empty()) {
    const size_t end = rest.find('\n');
    const std::string_view word = rest.substr(0, end);
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    const size_t before = gs.pending.size();
    bridge.handleAction(word);
    if (bridge.slotPage < 1 || bridge.slotPage > 4) std::abort();
    if (gs.pending.size() < before) std::abort();
    bridge.visibleBars = static_cast<int>(word.size() % 9) - 2;
  }
  gs.pending.clear();
  return 0;
}
