#include "ui/src/framework/window_host.h"

#include "game/model/events/flow_models.h"
#include "game/state/game_state.h"
#include "game/text/string_table.h"
#include "rml/log.h"

namespace vantrel::ui {

std::string WindowHost::text(std::string_view key, std::string_view fallback) const {
  if (!strings) return std::string(fallback);
  return std::string(strings->lookup(key, fallback));
}

void WindowHost::nextActiveCompanionKind() {
  if (!game) return;
  static constexpr int kOrder[4] = {0, 1, 3, 2};
  int at = -1;
  for (int i = 0; i < 4; ++i)
    if (kOrder[i] == selectedCompanionKind) at = i;
  for (int step = 1; step <= 4; ++step) {
    const int kind = kOrder[(at + step + 4) % 4];
    const game::CompanionInfo* companion = game->companions.byKind(kind);
    if (companion && companion->active) {
      selectedCompanionKind = kind;
      return;
    }
  }
}

std::string WindowHost::gameText(std::string_view text) const {
  if (!gameTexts || text.empty()) return std::string(text);
  const std::string_view translated = gameTexts->find(text);
  return translated.empty() ? std::string(text) : std::string(translated);
}

bool WindowHost::pushConfirm(ConfirmRequest&& request) {
  ConfirmRequest taken = std::move(request);
  if (confirmQueue.size() >= kConfirmQueueLimit) {
    if (!confirmOverflowLogged_)
      rml::logMessage(rml::LogType::Warning, "UI: confirmation queue full (%zu waiting), question dropped",
                      confirmQueue.size());
    confirmOverflowLogged_ = true;
    return false;
  }
  confirmOverflowLogged_ = false;
  if (taken.tag == 0 && !taken.allowDuplicate) {
    const std::string key = taken.dedupeKey();
    for (const ConfirmRequest& queued : confirmQueue)
      if (queued.tag == 0 && !queued.allowDuplicate && queued.dedupeKey() == key) return false;
  }
  confirmQueue.push_back(std::move(taken));
  return true;
}

void queueIntent(game::FlowModels& flows, game::Intent&& intent) {
  game::Intent taken = std::move(intent);
  if (taken.code == 0) return;
  flows.outgoingIntents.push_back(std::move(taken));
}

const net::Json* featureConfig(const game::FlowModels* flows, uint8_t index) {
  if (!flows || index >= game::WorldActivityStore::kSlots) return nullptr;
  const game::ActivitySlot& slot = flows->activityStore.slots[index];
  return slot.set ? &slot.value : nullptr;
}

namespace {

void askYesNo(WindowHost& host, const std::string& text, std::function<void(bool)> answer, bool always) {
  ConfirmRequest request;
  request.text = text;
  request.onAnswer = std::move(answer);
  request.allowDuplicate = always;
  host.pushConfirm(std::move(request));
  if (host.openWindow) host.openWindow(WindowId::Confirm);
}

}  // namespace

void askConfirm(WindowHost& host, const std::string& text, std::function<void(bool)> answer) {
  askYesNo(host, text, std::move(answer), false);
}

void askConfirmAlways(WindowHost& host, const std::string& text, std::function<void(bool)> answer) {
  askYesNo(host, text, std::move(answer), true);
}

}  // namespace vantrel::ui
