// The world scene's per-frame data: the follow camera, the HUD data the scene computes itself, and the world
// labels handed to the UI.
#include <algorithm>
#include <cmath>

#include "app/world/world_hud_rules.h"
#include "app/world/world_label_rules.h"
#include "app/world/world_scene.h"
#include "game/data/resurrection.h"

namespace vantrel_app {

bool WorldScene::followCamera() {
  const bool turning = stickPointer >= 0 ? false : (touch.first.id >= 0 || pointer.dragActive);
  const bool steering = stickPointer >= 0 || keys.w || keys.a || keys.s || keys.d;
  if (!settings.followCamera || !inWorld || phase != WorldPhase::InWorld || turning ||
      camOverride.x > -1000.0f) {
    followSample.valid = false;
    return turning;
  }
  const double t = now();
  if (followSample.valid) {
    camYaw = float(followYaw(camYaw, localPlayer.x - followSample.x, localPlayer.z - followSample.z,
                          t - followSample.time, steering));
  }
  followSample = {true, localPlayer.x, localPlayer.z, t};
  return false;
}

void WorldScene::updateHud(double now) {
  // The skill bar follows the learned skills.
  const int learned = int(gameState.skills.learnedSkillIds.size());
  if (inWorld && learned != learnedSkillCount) {
    learnedSkillCount = learned;
    std::vector<double> ids(gameState.skills.learnedSkillIds.begin(), gameState.skills.learnedSkillIds.end());
    combat.setSkillBar(ids);
  }
  // The movement arrow.
  ArrowInputs arrow;
  arrow.joystickHeld = stickPointer >= 0;
  arrow.joystickDx = touch.stickX - touch.stickOriginX;
  arrow.joystickDy = touch.stickY - touch.stickOriginY;
  arrow.joystickFloating = settings.joystickFloating;
  arrow.length = joystickRadius();
  hudArrow = movementArrow(arrow);
  // The cast bar: a timed item use of the flows, or a flag pole held.
  CastSources sources;
  const std::string capeKey = "ui.UIIT_CTL_WNETWORK_FRPVP";
  if (uiStarted) {
    CastBar bar = castBar(sources, capeKey);
    vantrel::ui::HudData data = ui.hudData();
    if (data.castLabel != bar.caption || data.castProgress != float(bar.progress)) {
      data.castLabel = bar.caption;
      data.castProgress = float(bar.progress);
      ui.setHudData(data);
    }
  }
  // The HUD bridge's fill.
  hudBridge.fill(now);
}

void WorldScene::fillWorldLabels(double now) {
  ++labelFrame;
  std::vector<vantrel::ui::WorldLabel> out;
  if (phase == WorldPhase::InWorld && inWorld && lastCamera.valid) {
    // Chat bubbles.
    ChatBubbleSources sources;
    sources.ownId = uint32_t(ownId);
    sources.ownName = ownName;
    sources.entityName = [this](uint32_t id, std::string& name) {
      const RemoteEntities::Info* info = remoteEntities.find(id);
      if (info == nullptr) return false;
      name = info->name;
      return true;
    };
    scanChatBubbles(gameState.chat, chatBubbleMark, now, sources, chatBubbles);
    const int cap = lowEndMode ? 15 : 60;
    const double viewDistance = lowEndMode ? 150.0 : 250.0;
    std::vector<LabelGroup> groups;
    auto push = [&](int priority, double distance, const std::string& text, uint32_t colour, double x, double y,
                    double z, int64_t id) {
      float sx = 0.0f, sy = 0.0f;
      if (!projectToScreen(lastCamera.view, lastCamera.projection, lastCamera.width, lastCamera.height, float(x),
                           float(y), float(z), sx, sy))
        return;
      LabelGroup group;
      group.priority = priority;
      group.distance = distance;
      if (!text.empty()) {
        vantrel::ui::WorldLabel name;
        name.x = sx;
        name.y = sy;
        name.color = colour;
        name.text = text;
        group.labels.push_back(std::move(name));
      }
      auto bubble = chatBubbles.find(uint32_t(id));
      if (bubble != chatBubbles.end() && settings.showChatBubbles) {
        vantrel::ui::WorldLabel line;
        line.kind = 2;
        line.x = sx;
        line.y = sy - 20.0f * pixelsPerDp();
        line.color = bubble->second.colour;
        line.text = bubble->second.text;
        group.labels.push_back(std::move(line));
      }
      if (!group.labels.empty()) groups.push_back(std::move(group));
    };
    // The own character.
    const std::string shownName = settings.showSelfName ? ownName : std::string();
    push(0, 0.0, shownName, ownNameColour(ownName, -1, int(ownPvpState), !gameState.party.members.empty()),
         localPlayer.x, localPlayer.y + 20.0, localPlayer.z, ownId);
    // The remote entities.
    remoteEntities.forEach([&](const RemoteEntities::Info& info) {
      if (!info.present || (info.dead && info.kind != "player")) return;
      const double dx = info.x - localPlayer.x;
      const double dz = info.z - localPlayer.z;
      const double distance = std::sqrt(dx * dx + dz * dz);
      int priority = 3;
      bool shown = settings.showMonsterNames;
      if (info.kind == "player") {
        priority = 1;
        shown = settings.showPlayerNames;
      } else if (info.kind == "pet" || info.kind == "transport") {
        priority = 2;
        shown = info.ownerId == ownId ? settings.showSelfName : settings.showPlayerNames;
      } else if (info.kind == "npc") {
        shown = settings.showNpcNames;
      }
      if (info.kind != "player" && distance > viewDistance) shown = false;
      const std::string name = shown ? hudBridge.entityLabel(info.name, info.codeName, info.refId) : std::string();
      push(priority, distance, name, 0xFFFFFF, info.x, localPlayer.y + 20.0, info.z, info.id);
    });
    flattenLabelGroups(groups, cap, out);
    for (auto it = chatBubbles.begin(); it != chatBubbles.end();) {
      if (it->second.expiry < now) it = chatBubbles.erase(it);
      else ++it;
    }
  }
  // The resurrection prompt: 1.1 s after death while the flows offer one.
  std::vector<std::string> choices;
  if (combat.isDead()) {
    if (deathTime < 0.0) deathTime = this->now();
    if (phase == WorldPhase::InWorld && inWorld && worldFlows.resurrectionOffered &&
        this->now() - deathTime >= 1.1 && uiStarted) {
      for (const vantrel::game::ResurrectOption& option :
           vantrel::game::resurrectionOptions(deathOfferValue, deathOfferStandingOnly)) {
        const std::string key = "ui." + option.key;
        std::string text = ui.text(key);
        if (text.empty() || text == key) text = option.fallback;
        choices.push_back(std::move(text));
      }
    }
  } else {
    deathTime = -1.0;
  }
  if (uiStarted) {
    ui.updateResurrectionPrompt(std::move(choices), {});
    ui.setWorldLabels(std::move(out));
  }
}

}  // namespace vantrel_app
