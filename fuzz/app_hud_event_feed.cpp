// Fuzz target: the HUD event feed over a sequence of combat event lists and
// snapshot batches, each read through the game session's own parsers. Input:
// lines; "C" + a CombatEvents payload, "S" + one actor snapshot object (a batch
// of one, at the line's number as its tick). After every step the tables stay
// within their caps and a fill runs.
// fuzz-links: vantrel_app
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "app/actors/local_player.h"
#include "app/combat/combat_controller.h"
#include "app/session/world_feed.h"
#include "app/world/feedback/hud_bridge.h"
#include "core/net/proto/records.h"
#include "game/combat/combat_events.h"
#include "game/state/game_state.h"
#include "ui/src/system/ui_system.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static vantrel::game::GameState gs;
  static vantrel::ui::UiSystem ui;
  static vantrel_app::CombatController combat;
  static vantrel_app::LocalPlayer player;
  static const std::string name = "Fuzz";
  static const double ownId = 100;
  static const int32_t regionX = 100, regionZ = 90;
  vantrel_app::HudBridge bridge;
  vantrel_app::HudBridge::Bindings b;
  b.gameState = &gs;
  b.combat = &combat;
  b.ui = &ui;
  b.ownPosition = &player;
  b.ownName = &name;
  b.ownId = &ownId;
  b.regionX = &regionX;
  b.regionZ = &regionZ;
  bridge.bind(b);

  std::string_view rest(reinterpret_cast<const char*>(data), size);
  double step = 0;
  while (!rest.empty()) {
    const size_t end = rest.find('\n');
    const std::string_view line = rest.substr(0, end);
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    step += 1;
    if (line.empty()) continue;
    if (line[0] == 'C') {
      vantrel::game::CombatEventList list;
      vantrel::game::parseCombatBatch(line.substr(1), list);
      bridge.applyCombatEvents(list);
    } else if (line[0] == 'S') {
      vantrel_app::SnapshotMsg msg;
      msg.tick = step;
      msg.receivedAt = step;
      vantrel::net::proto::ActorSnapshot actor{};
      if (vantrel::net::proto::decode(line.substr(1), actor)) msg.actors.push_back(std::move(actor));
      bridge.applySnapshots(msg);
    }
    if (bridge.entityBuffs.size() > vantrel_app::HudBridge::kEntitiesKept + 1 ||
        bridge.entityStatuses.size() > vantrel_app::HudBridge::kEntitiesKept + 1 ||
        bridge.statusSources.size() > vantrel_app::HudBridge::kEntitiesKept + 1 ||
        bridge.eventSeenAt.size() > vantrel_app::HudBridge::kEventEntitiesKept)
      std::abort();
    for (const auto& [id, buffs] : bridge.entityBuffs)
      if (buffs.empty() && id != 0) std::abort();
    bridge.updatePickupCandidate(step);
    bridge.fill(step);
  }
  bridge.resetWorldState();
  if (!bridge.ownBuffs.empty() || !bridge.groundLoot.empty() || bridge.slotPage != 1) std::abort();
  return 0;
}
