// A chat line through the scene's exchange and stall command handler, on a
// scene whose target is a player next to it and which browses a stall. No
// line sends a request other than the commands' own, and a stall purchase
// always names a whole slot from 0 up.
// fuzz-links: vantrel_app
#include <cstdint>
#include <cstdlib>
#include <string>

#include "app/world/world_scene.h"
#include "core/json.h"

namespace {

struct ChatCommandRig {
  ChatCommandRig() {
    scene.ownId = 1;
    scene.inWorld = true;
    vantrel_app::RemoteEntities::Info& player = scene.remoteEntities.entities[7];
    player.id = 7;
    player.kind = "player";
    player.x = 5.0;
    scene.combat.targetId = 7;
    scene.worldFlows.models.stall.browsedOpen = true;
    scene.worldFlows.models.stall.browsed.ownerEntityId = 9;
    scene.worldFlows.models.exchange.offers = {{1, "0", 2}};
  }
  vantrel_app::WorldScene scene;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static ChatCommandRig rig;
  const std::string line(reinterpret_cast<const char*>(data), size);
  const bool handled = rig.scene.exchangeStallCommand(line);
  const std::vector<vantrel::game::Intent> sent = rig.scene.gameState.takePendingIntents();
  if (!handled && !sent.empty()) std::abort();
  if (sent.size() > 1) std::abort();
  for (const vantrel::game::Intent& intent : sent) {
    switch (intent.code) {
      case 0x0044:
      case 0x0046:
      case 0x0047:
      case 0x0048:
      case 0x004a:
      case 0x004c:
        break;
      case 0x004b: {
        std::optional<vantrel::net::Json> payload = vantrel::net::Json::parse(intent.json);
        const vantrel::net::Json* slot = payload ? payload->find("stallSlot") : nullptr;
        if (slot == nullptr || !slot->isNumber() || slot->asDouble() < 0.0 ||
            slot->asDouble() != static_cast<double>(slot->asInt64()))
          std::abort();
        break;
      }
      default:
        std::abort();
    }
  }
  return 0;
}
