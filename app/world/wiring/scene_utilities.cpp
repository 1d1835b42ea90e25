// Small functions of the world scene that the chat commands and the pre-game
// screens use: number text, a screen element's opacity, the targeted player
// and keyed notices.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "app/world/target_info.h"
#include "app/world/world_scene.h"
#include "core/text.h"
#include "game/text/notice_text.h"

namespace vantrel_app {

std::string WorldScene::formatNumber(double x) {
  char text[64];
  std::snprintf(text, sizeof text, "%.6g", x);
  return text;
}

void WorldScene::setScreenOpacity(const std::string& elementId, double value) {
  if (!uiStarted) return;
  const double opacity = std::isnan(value) ? 0.0 : std::clamp(value, 0.0, 1.0);
  char text[32];
  std::snprintf(text, sizeof text, "%.3f", opacity);
  ui.screenSetProperty(elementId, "opacity", text);
}

bool WorldScene::selectedPlayerTarget(int64_t& entityId) {
  const int64_t target = vantrel::saturatingCast<int64_t>(combat.targetId);
  if (target == 0 || target == ownId) return false;
  TargetInfo info;
  if (!lookupTarget(target, info) || info.kind != "player") return false;
  entityId = target;
  return true;
}

void WorldScene::noticeForKey(const std::string& key) {
  if (!uiStarted) return;
  const std::string text = ui.text("ui." + key);
  if (vantrel::game::isFailureMessageKey(key))
    ui.systemNotice(text);
  else
    hudBridge.pushNotice(text, 0xEF99FF);
}

}  // namespace vantrel_app
