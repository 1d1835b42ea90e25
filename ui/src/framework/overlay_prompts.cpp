// The questions the Overlay asks: the party invitation and the fortress
// build-site choice. Their callbacks sit in the confirmation queue, which can
// outlive the Overlay (a second game attach rebuilds the windows), so they
// hold the Overlay's liveness token and do nothing once it is gone.
#include <algorithm>
#include <cmath>

#include "game/intents/builders.h"
#include "game/model/events/flow_models.h"
#include "game/state/game_state.h"
#include "ui/src/framework/overlay.h"
#include "ui/src/hud/hud_data.h"

namespace vantrel::ui {
namespace {

// The key of an invitation question: one per inviter.
uint32_t inviteKey(uint32_t inviterId) {
  return (inviterId & 0x0FFFFFFFu) | 0x10000000u;
}

void removeTagged(std::deque<ConfirmRequest>& queue, uint32_t key) {
  queue.erase(std::remove_if(queue.begin(), queue.end(),
                             [&](const ConfirmRequest& r) { return uint32_t(r.tag) == key; }),
              queue.end());
}

}  // namespace

void Overlay::tickSiege() {
  game::GameState* game = host->game;
  if (game && game->pendingPlacement.slot >= 0 && !game->pendingPlacement.manualKind.empty())
    resolveSiegeManual();
  const bool shown = game && game->pendingPlacement.slot >= 0 && !game->pendingPlacement.promptShown &&
                     game->pendingPlacement.manualKind.empty();
  if (shown == siegePickShown) return;
  siegePickShown = shown;
  cache.setVisibleById("siegepick", shown);
}

void Overlay::resolveSiegeManual() {
  game::GameState& game = *host->game;
  game::SiegePlacement& placement = game.pendingPlacement;
  if (placement.promptShown) return;
  const game::ItemStack* item = game.inventory.atSlot(placement.slot);
  if (!item || item->codeName != placement.itemCode) {
    placement.clear();
    return;
  }
  const game::FortressWarState* war = host->flows ? &host->flows->fortressWar : nullptr;
  const net::Json* structures = war && war->hasStructures ? war->structures.find("structures") : nullptr;
  const bool haveStructures = structures && structures->type == net::Json::Type::Array;
  if (!haveStructures && host->nowMs - placement.requestedAt < 1500) return;
  std::vector<game::PlacementCandidate> candidates;
  if (host->hud) {
    const double x = host->hud->mapX, y = host->hud->mapZ;
    const double fx = std::floor(x), fy = std::floor(y);
    int32_t fortress = 0;
    if (!host->hud->inDungeon && fx >= 0 && fx <= 255 && fy >= 0 && fy <= 127)
      fortress = game::fortressAtRegion(int32_t(fx) | (int32_t(fy) << 8));
    const std::vector<game::PlacementSite> sites =
        haveStructures ? game::readPlacementSites(*structures) : std::vector<game::PlacementSite>{};
    candidates = game::manualPlacementSites(placement.manualKind, placement.range, fortress, x * 1920,
                                            y * 1920, sites);
  }
  if (candidates.empty()) {
    placement.clear();
    if (host->systemNotice) {
      const char* key = game::fortressMessageKey(6360);
      host->systemNotice(host->text(std::string("ui.") + (key ? key : ""), ""));
    }
    return;
  }
  placement.promptShown = true;
  ConfirmRequest request;
  request.kind = 1;
  request.text = host->text("siege.manual_pick", "Choose a build site.");
  request.cancelText = host->text("ui.UIIT_CTL_CANCEL", "Cancel");
  for (const game::PlacementCandidate& c : candidates) {
    const std::string key = "ui.SN_" + c.codeName;
    const std::string translated = host->text(key, "");
    std::string label = !translated.empty() && translated != key ? translated : c.codeName;
    label += " (" + std::to_string(std::llround(c.distance / 10)) + " m)";
    request.options.push_back(std::move(label));
  }
  request.onPick = [alive = alive_, candidates, slot = placement.slot,
                    itemCode = placement.itemCode](int index) {
    Overlay* self = *alive;
    if (!self || !self->host->game) return;
    game::GameState& game = *self->host->game;
    game.pendingPlacement.clear();
    if (index < 0 || size_t(index) >= candidates.size()) return;
    const game::ItemStack* item = game.inventory.atSlot(slot);
    if (!item || item->codeName != itemCode) return;
    const game::PlacementCandidate& c = candidates[size_t(index)];
    game.submitIntent(game::intents::useItemOnStructure(slot, c.fortressId, c.refEventStructId));
  };
  host->pushConfirm(std::move(request));
  if (host->openWindow) host->openWindow(WindowId::Confirm);
}

void Overlay::checkPartyInvite() {
  game::GameState* game = host->game;
  if (!game) return;
  const game::PartyModel& party = game->party;
  if (party.changeCounter == partyRevision) return;
  partyRevision = party.changeCounter;
  inviteShown = false;
  cache.setVisibleById("invite", false);
  if (party.partyId >= 0) withdrawPartyPrompts();
  if (party.inviteSerial == inviteRevision) return;
  inviteRevision = party.inviteSerial;
  if (!party.invite) return;
  const uint32_t inviterId = uint32_t(party.invite->inviterEntityId);
  if (host->flows) {
    game::RequestInbox& inbox = host->flows->requests;
    const double timeout = party.invite->expiresInMs;
    inbox.add(5, inviterId, party.invite->inviterName, inbox.now() + (timeout > 0 ? timeout : 15000));
  } else {
    askPartyInvite(inviterId, party.invite->inviterName);
  }
}

void Overlay::askPartyInvite(uint32_t inviterId, const std::string& inviterName) {
  const uint32_t key = inviteKey(inviterId);
  removeTagged(host->confirmQueue, key);
  if (std::find(promptKeys.begin(), promptKeys.end(), key) == promptKeys.end()) promptKeys.push_back(key);
  std::string message = host->text("ui.UIIT_STT_PARTY_SOMEUSER", "%s has invited you to a party.");
  const size_t at = message.find("%s");
  if (message.size() > 1 && at != std::string::npos) message.replace(at, 2, inviterName);
  message += "\n" + host->text("ui.UIIT_STT_PARTY_PROPOSAL_ASK", "Do you want to accept?");
  ConfirmRequest request;
  request.kind = 0;
  request.text = std::move(message);
  request.tag = int32_t(key);
  request.expiresAt = host->nowMs + 30000;
  request.onAnswer = [alive = alive_, key, inviterId](bool accept) {
    Overlay* self = *alive;
    if (!self) return;
    auto& keys = self->promptKeys;
    keys.erase(std::remove(keys.begin(), keys.end(), key), keys.end());
    game::GameState* game = self->host->game;
    if (!game) return;
    game->submitIntent(game::intents::partyRespond(int(inviterId), accept));
    if (game->party.invite && uint32_t(game->party.invite->inviterEntityId) == inviterId)
      game->party.dismissInvite();
    if (accept) self->withdrawPartyPrompts();
  };
  host->pushConfirm(std::move(request));
  if (host->openWindow) host->openWindow(WindowId::Confirm);
}

void Overlay::withdrawPartyPrompts() {
  if (host->flows) host->flows->requests.removeKind(5);
  for (uint32_t key : promptKeys) removeTagged(host->confirmQueue, key);
  promptKeys.clear();
}

}  // namespace vantrel::ui
