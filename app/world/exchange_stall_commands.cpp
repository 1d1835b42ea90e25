// The exchange and stall slash commands of the chat input. The handler sees a
// line before it is sent as chat: true means the line was one of these
// commands (done or swallowed), false lets the chat input send it as text.
#include <charconv>
#include <cmath>
#include <limits>
#include <string_view>

#include "app/world/world_scene.h"
#include "game/model/social/exchange_stall.h"
#include "game/model/social/social_intents.h"

namespace vantrel_app {

namespace {

constexpr double kExchangeReach = 30.0;
constexpr const char* kNoTarget = "UIIT_MSG_STRGERR_CANNOT_FIND_TARGET";

std::string_view trimmed(std::string_view text) {
  constexpr std::string_view kSpace = " \t\r\n\f\v";
  const size_t first = text.find_first_not_of(kSpace);
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(kSpace) - first + 1);
}

bool startsWith(const std::string& line, std::string_view prefix) {
  return line.size() >= prefix.size() && std::string_view(line).substr(0, prefix.size()) == prefix;
}

}  // namespace

int32_t WorldScene::stallSlotOfBuyCommand(std::string_view rest) {
  const std::string_view number = trimmed(rest);
  double value = 0.0;
  if (!number.empty()) {
    const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), value);
    if (error != std::errc() || end != number.data() + number.size()) return -1;
  }
  const double slot = value - 1.0;
  // The slot must be a whole number the request's slot field can carry.
  if (!std::isfinite(slot) || slot != std::floor(slot) || slot < 0.0 ||
      slot > static_cast<double>(std::numeric_limits<int32_t>::max()))
    return -1;
  return static_cast<int32_t>(slot);
}

int64_t WorldScene::commandTargetPlayer(TargetInfo& info) {
  const int64_t id = combat.targetId;
  if (id == 0 || id == ownId) return 0;
  if (!lookupTarget(id, info) || info.kind != "player") return 0;
  return id;
}

void WorldScene::commandNotice(const std::string& key) {
  if (!uiStarted) return;
  showKeyedNotice(key, ui.text("ui." + key));
}

bool WorldScene::exchangeStallCommand(const std::string& line) {
  vantrel::game::FlowModels& models = worldFlows.models;
  const auto own = static_cast<int32_t>(ownId);
  if (line == "/exchange") {
    TargetInfo info;
    const int64_t target = commandTargetPlayer(info);
    if (target == 0) {
      commandNotice(kNoTarget);
    } else if (std::hypot(info.x - localPlayer.x, info.z - localPlayer.z) > kExchangeReach) {
      worldFlows.requestExchange(target);
    } else {
      gameState.submitIntent(vantrel::game::intents::exchangeRequest(static_cast<uint32_t>(target)));
    }
    return true;
  }
  if (startsWith(line, "/offer ")) {
    const std::string_view gold = trimmed(std::string_view(line).substr(7));
    gameState.submitIntent(vantrel::game::intents::exchangeOffer({}, std::string(gold)));
    return true;
  }
  if (line == "/confirmexchange") {
    if (models.exchange.offerOf(own) != nullptr) gameState.submitIntent(models.exchange.confirmIntent(own));
    return true;
  }
  if (line == "/cancelexchange") {
    gameState.submitIntent(vantrel::game::intents::exchangeCancel());
    return true;
  }
  if (line == "/stall") {
    TargetInfo info;
    const int64_t target = commandTargetPlayer(info);
    if (target == 0) {
      commandNotice(kNoTarget);
    } else {
      models.stall.setBrowsedOwner(static_cast<int32_t>(target));
      gameState.submitIntent(vantrel::game::intents::stallBrowse(static_cast<int32_t>(target)));
    }
    return true;
  }
  if (startsWith(line, "/buystall ")) {
    const int32_t slot = stallSlotOfBuyCommand(std::string_view(line).substr(10));
    if (models.stall.browsedOpen && slot >= 0)
      gameState.submitIntent(models.stall.buyIntent(models.stall.browsed.ownerEntityId, slot));
    return true;
  }
  if (startsWith(line, "/s ")) {
    int32_t owner = 0;
    if (models.stall.browsedOpen) {
      owner = models.stall.browsed.ownerEntityId;
    } else if (models.stall.ownStallOpen()) {
      owner = own;
    }
    if (owner != 0) gameState.submitIntent(vantrel::game::intents::stallChat(owner, line.substr(3)));
    return true;
  }
  return false;
}

std::function<bool(const std::string&)> WorldScene::chatCommandHandler() {
  return [this](const std::string& line) { return exchangeStallCommand(line); };
}

}  // namespace vantrel_app
