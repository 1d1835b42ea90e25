// The HUD bridge's actions: the action words of the HUD's buttons and keys,
// quick-slot use and the automatic potions of the character and its
// companions.
#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>

#include "app/actors/remote_entities.h"
#include "app/combat/combat_controller.h"
#include "app/session/game_session.h"
#include "app/world/feedback/hud_bridge.h"
#include "core/text.h"
#include "game/features/pet_pickup_planner.h"
#include "game/intents/builders.h"
#include "game/intents/messages.h"
#include "game/model/character/skill_tree.h"
#include "game/model/social/social_intents.h"
#include "game/state/game_state.h"
#include "ui/src/system/ui_system.h"

namespace vantrel_app {

namespace {

using vantrel::saturatingCast;
using vantrel::game::ItemStack;

constexpr int kActionSlotLast = 50;
constexpr int kEquipmentSlotLast = 12;
constexpr int kBerserkHintColour = 0xEF99FF;
constexpr int kPotionNoticeColour = 0xEF99FF;
constexpr const char* kBusyNotice = "UIIT_MSG_FLEAMARKET_ERR_IM_BUSY";
constexpr const char* kNoneLeft = "You have none of this item left.";
constexpr const char* kNoPetPotion = "No pet/mount potion of this kind in your inventory.";
constexpr uint32_t kSitDownClip = 13;

// The status names in the order of the cure masks' bits; 12 names nothing.
constexpr std::string_view kStatusBits[] = {
    "freeze", "frostbite", "electric-shock", "burn",     "poison",   "zombie",   "sleep", "root",
    "dull",   "fear",      "myopia",         "bleed",    "",         "darkness", "stun",  "disease",
    "chaos",  "decay",     "weaken",         "impotent", "division", "cshp",     "csmp"};
constexpr uint32_t kDefaultCureMask = 0x17FAFC0;

bool statusInMask(std::string_view status, uint32_t mask) {
  if (status.empty()) return false;
  for (size_t i = 0; i < std::size(kStatusBits); ++i) {
    if (kStatusBits[i] == status) return (mask >> i) & 1u;
  }
  return false;
}

bool startsWith(std::string_view text, std::string_view prefix) {
  return text.substr(0, prefix.size()) == prefix;
}

// A pickup pet's code: "COS_P_", at least 11 characters, ending in '_' and three digits.
bool isPickupPetCode(std::string_view code) {
  if (code.size() < 11 || !startsWith(code, "COS_P_")) return false;
  const size_t n = code.size();
  return code[n - 4] == '_' && std::isdigit(static_cast<unsigned char>(code[n - 3])) &&
         std::isdigit(static_cast<unsigned char>(code[n - 2])) &&
         std::isdigit(static_cast<unsigned char>(code[n - 1]));
}

// Value over maximum in percent, for maxima above 0.
double percentOf(double value, double maximum) {
  return value * 100.0 / maximum;
}

void appendInteger(std::string& out, int64_t value) {
  char digits[24];
  auto [end, ec] = std::to_chars(digits, digits + sizeof digits, value);
  out.append(digits, ec == std::errc() ? end : digits);
}

}  // namespace

// ---- the words ----

bool HudBridge::handleAction(std::string_view word) {
  vantrel::game::GameState* gs = bindings.gameState;
  auto pageCount = [this]() -> int64_t { return visibleBars >= 1 && visibleBars <= 4 ? visibleBars : 4; };

  if (word == "hwan") {
    if (gs && !gs->ownHwan.active && !gs->character.hwanActive)
      gs->submitIntent(vantrel::game::intents::hwan(true));
  } else if (word == "hwan-hint") {
    if (bindings.ui)
      bindings.ui->systemNotice(bindings.ui->text("hud.hwanhint"));
    else
      pushNotice("Hold the portrait to start Berserk.", kBerserkHintColour);
  } else if (word == "cast-cancel") {
    if (gs) {
      if (gs->freePvp.status == "pending")
        gs->submitIntent(vantrel::game::intents::freePvp(0));
      else if (!gs->npcServices.suitBusy)
        gs->submitIntent(vantrel::game::intents::returnCastCancel());
    }
  } else if (startsWith(word, "context:")) {
    if (gs) contextWord(word.substr(8));
  } else if (word == "sit") {
    sitWord();
  } else if (startsWith(word, "emote:")) {
    emoteWord(vantrel::atoiSaturating(word.substr(6)));
  } else if (word == "runwalk") {
    runWalk = !runWalk;
    if (gs) gs->submitIntent(vantrel::game::intents::movementMode(runWalk));
  } else if (word == "quest") {
  } else if (startsWith(word, "slot-config:")) {
    const int32_t key = vantrel::atoiSaturating(word.substr(12));
    if (key >= 0 && key <= 9) openSlotConfigurator(static_cast<uint32_t>(key));
  } else if (word == "page" || word == "page+") {
    const int64_t pages = pageCount();
    slotPage = static_cast<int>(int64_t(slotPage) % pages + 1);
    pageChosenAt = lastSampleAt;
  } else if (word == "page-") {
    const int64_t pages = pageCount();
    slotPage = static_cast<int>((int64_t(slotPage) + pages - 2) % pages + 1);
    pageChosenAt = lastSampleAt;
  } else if (startsWith(word, "page-set:")) {
    const int64_t pages = pageCount();
    const int64_t n = vantrel::atoiSaturating(word.substr(9));
    slotPage = static_cast<int>((pages + (n - 1) % pages) % pages + 1);
    pageChosenAt = lastSampleAt;
  } else if (startsWith(word, "quick:")) {
    const int64_t n = vantrel::atoiSaturating(word.substr(6));
    if (gs && slotUsable(n)) useQuickSlot(static_cast<int>(n));
  } else if (startsWith(word, "peek-use:")) {
    // Two numbers as "%d:%d" reads them: the second must follow the colon.
    const std::string_view rest = word.substr(9);
    const vantrel::PrefixInt page = vantrel::parseIntPrefix(rest);
    if (!page.found || page.end >= rest.size() || rest[page.end] != ':') return true;
    const vantrel::PrefixInt key = vantrel::parseIntPrefix(rest.substr(page.end + 1));
    if (!key.found || !gs || key.value < 0) return true;
    const int64_t index = int64_t(page.value) * 10 + key.value - 10;
    if (index <= 49 && slotUsable(index)) useQuickSlot(static_cast<int>(index));
  } else if (word == "unique-target") {
    if (bindings.targetNearestUnique) bindings.targetNearestUnique();
  } else if (word == "target-select") {
    if (bindings.cycleTarget) bindings.cycleTarget();
  } else if (word == "bot-toggle") {
    if (bindings.toggleBot) bindings.toggleBot();
  } else {
    return false;
  }
  return true;
}

bool HudBridge::slotUsable(int64_t index) const {
  const vantrel::game::GameState* gs = bindings.gameState;
  if (gs == nullptr || index < 0 || index > kActionSlotLast || size_t(index) >= gs->skills.slots.size())
    return false;
  return !gs->skills.slots[size_t(index)].empty();
}

void HudBridge::contextWord(std::string_view rest) {
  vantrel::game::GameState* gs = bindings.gameState;
  const auto& transport = gs->companions.transport;
  if (rest == "mount" || rest == "dismount") {
    const bool mount = rest == "mount";
    if (transport && transport->active && transport->riding != mount)
      gs->submitIntent(gs->companions.transportRide(mount));
    else
      gs->submitIntent(vantrel::game::intents::mountCommand(mount));
  } else if (rest == "invite") {
    if (bindings.combat && bindings.combat->targetId != 0)
      gs->submitIntent(gs->party.inviteIntent(bindings.combat->targetId));
  } else if (rest == "pickup") {
    if (pickupCandidate != 0) pickupWord();
  }
  // "cargo" and any other rest: accepted, nothing to do.
}

void HudBridge::pickupWord() {
  vantrel::game::GameState* gs = bindings.gameState;
  const double tick = bindings.session ? bindings.session->serverTick() : 0.0;
  if (bindings.pickupLoot) {
    bindings.pickupLoot(pickupCandidate);
    return;
  }
  if (petPickup) {
    petPickup->markRequested(pickupCandidate);
    gs->submitIntent(petPickup->pickupIntent(pickupCandidate, tick));
    return;
  }
  // Written by hand so that both numbers stay exact 64-bit integers (a loot
  // id past 2^53 would lose digits as a JSON double).
  std::string json = "{\"lootEntityId\":";
  appendInteger(json, pickupCandidate);
  json += ",\"clientTick\":";
  appendInteger(json, saturatingCast<int64_t>(std::trunc(tick)));
  json += '}';
  gs->submitIntent(vantrel::game::Intent{vantrel::game::intents::code::PickupIntent, std::move(json)});
}

vantrel::game::RestBlockers HudBridge::actionGate(bool forEmote) const {
  vantrel::game::RestBlockers gate;
  const CombatController* combat = bindings.combat;
  gate.blockA = combat && combat->busyUntil > lastSampleAt;
  gate.blockB = combat && combat->locked;
  gate.standOnly = forEmote && mountState == 2;
  gate.emoteBlock = guideActive;
  gate.sitBlock = bindings.dialogOrTradeOpen && bindings.dialogOrTradeOpen();
  return gate;
}

void HudBridge::sitWord() {
  vantrel::game::GameState* gs = bindings.gameState;
  if (gs == nullptr || mountState == 2 || (bindings.combat && bindings.combat->locked)) return;
  const vantrel::game::RestBlockers gate = actionGate(false);
  const uint8_t decision = sitState.sitDecision(gate);
  if (decision == 2) {
    standUp();
  } else if (decision == 1 && bindings.ownClipSeconds) {
    const float len = bindings.ownClipSeconds(kSitDownClip);
    if (!(len > 0) || !sitState.canSit(gate)) return;
    if (bindings.stopFollowing) bindings.stopFollowing();
    if (bindings.stopOwnMovement) bindings.stopOwnMovement();
    sitState.beginSit(len);
    if (bindings.setSitPose) bindings.setSitPose(true);
    gs->submitIntent(vantrel::game::intents::restState(true));
  }
}

void HudBridge::emoteWord(int32_t emote) {
  vantrel::game::GameState* gs = bindings.gameState;
  if (gs == nullptr) return;
  const vantrel::game::RestBlockers gate = actionGate(true);
  if (!sitState.canEmote(emote, gate) || !bindings.ownClipSeconds) return;
  const float len = bindings.ownClipSeconds(static_cast<uint32_t>(emote));
  if (!(len > 0) || !sitState.canStartEmote(gate)) return;
  if (bindings.playOwnClip) bindings.playOwnClip(static_cast<uint32_t>(emote));
  sitState.setEmoteTime(len);
  gs->submitIntent(vantrel::game::intents::emote(emote));
}

// ---- quick slots ----

void HudBridge::markPressed(uint32_t slot) {
  pressedSlot = slot;
  pressedAt = lastSampleAt;
}

void HudBridge::markSlotFailed(int slot) {
  failedSlot = slot;
  failedAt = lastSampleAt;
}

void HudBridge::useSlot(int index) {
  if (bindings.gameState && slotExists(index)) useQuickSlot(index);
}

bool HudBridge::slotExists(int64_t index) const {
  const vantrel::game::GameState* gs = bindings.gameState;
  return gs && index >= 0 && index <= kActionSlotLast && size_t(index) < gs->skills.slots.size();
}

void HudBridge::pressSlotKey(unsigned key) {
  if (key > 9 || bindings.gameState == nullptr) return;
  const int64_t flat = int64_t(key) + int64_t(slotPage) * 10 - 10;
  if (flat >= 0 && flat <= 49 && slotExists(flat) && bindings.gameState->skills.slots[size_t(flat)].empty()) {
    openSlotConfigurator(key);
    return;
  }
  useQuickSlot(static_cast<int>(std::clamp<int64_t>(flat, INT32_MIN, INT32_MAX)));
}

void HudBridge::fillSlotPage(int page, vantrel::ui::HudSkillSlot* out, int count, double now) {
  if (out == nullptr || count <= 0) return;
  const int64_t first = (int64_t(page) - 1) * 10;
  if (first < 0 || first > kActionSlotLast) {
    std::fill(out, out + count, vantrel::ui::HudSkillSlot{});
    return;
  }
  fillSlots(static_cast<int>(first), out, count, now);
}

void HudBridge::useQuickSlot(int index) {
  quickUsedAt = lastSampleAt;
  vantrel::game::GameState* gs = bindings.gameState;
  CombatController* combat = bindings.combat;
  const vantrel::game::QuickSlot* slot = slotExists(index) ? &gs->skills.slots[size_t(index)] : nullptr;
  if (slot && slot->action > 0) {
    if (bindings.ui) bindings.ui->runAction(slot->action);
    return;
  }
  const QuickSlotInfo info = resolveQuickSlot(index);
  if (!info.isSkill && combat && combat->stallOpenHook && combat->stallOpenHook()) {
    if (combat->noticeHook) combat->noticeHook(kBusyNotice);
    return;
  }
  if (bindings.stallOpen && bindings.stallOpen()) {
    if (info.isSkill && info.barSlot >= 0) markPressed(static_cast<uint32_t>(info.barSlot));
    return;
  }
  if (info.isSkill || info.special) {
    if (sitState.sitState == 1 || sitState.sitState == 2) sitState.standRequested = true;
    if (info.special) {
      if (bindings.castSkillByCode) bindings.castSkillByCode(info.special->skillId, info.special->code);
    } else if (info.barSlot >= 0 && combat) {
      if (bindings.pressSkillBarSlot)
        bindings.pressSkillBarSlot(info.barSlot);
      else
        combat->pressSlot(info.barSlot, lastSampleAt, true);
    }
    return;
  }
  if (info.isItem) {
    if (info.itemSlot >= 0) {
      if (bindings.ui && bindings.ui->useInventoryItem(info.itemSlot)) return;
      gs->submitIntent(vantrel::game::intents::useItem(info.itemSlot));
      return;
    }
    for (const ItemStack& stack : gs->inventory.items) {
      if (stack.slot >= 0 && stack.slot <= kEquipmentSlotLast && stack.codeName == slot->item) return;
    }
    if (combat && combat->itemNoticeHook)
      combat->itemNoticeHook(bindings.ui ? bindings.ui->translate(kNoneLeft) : std::string(kNoneLeft));
    return;
  }
  if (slot == nullptr || slot->group.empty() || !combat || !combat->noticeHook) return;
  if (gs->inventory.avatarAt(4) != nullptr && (bindings.ui == nullptr || bindings.ui->skillTree() == nullptr))
    return;
  combat->noticeHook(combat->failureText("SKILL_NOT_LEARNED", -1));
}

// ---- automatic potions ----

void HudBridge::updateAutoPotion(double now) {
  vantrel::game::GameState* gs = bindings.gameState;
  const CombatController* combat = bindings.combat;
  if (gs == nullptr || combat == nullptr || combat->locked) return;
  if (bindings.stallOpen && bindings.stallOpen()) return;
  const double clock = bindings.session ? bindings.session->serverTick() : 0.0;
  const OwnCombatValues& v = combat->own;
  const double hpPercent = v.maxHp > 0 ? percentOf(v.hp, v.maxHp) : 1e300;
  const double mpPercent = v.maxMp > 0 ? percentOf(v.mp, v.maxMp) : 1000.0;

  static constexpr uint8_t kCharacterKinds[] = {0, 1, 2, 3, 8};
  for (size_t i = 0; i < std::size(kCharacterKinds); ++i) {
    const uint8_t kind = kCharacterKinds[i];
    const vantrel::game::AutoPotionEntry& entry = gs->autoPotion.entry(kind);
    if (!entry.enabled || !(now - potionUsedAt[i] >= 1.0)) continue;
    const vantrel::game::ResolvedPotion chosen =
        gs->autoPotion.resolve(kind, gs->inventory, gs->skills.slots);
    if (!chosen.resolved || chosen.code.empty()) continue;
    std::optional<vantrel::game::ItemInfo> info;
    if (gs->catalog) info = gs->catalog->itemByCodeName(chosen.code);

    bool wanted = false;
    switch (kind) {
      case 0:
        wanted = hpPercent <= entry.threshold;
        break;
      case 1:
        wanted = mpPercent <= entry.threshold;
        break;
      case 2:
        wanted = hpPercent <= entry.threshold || mpPercent <= entry.threshold;
        break;
      default: {
        auto cures = [&](const std::string& status) {
          if (!info || info->typeIds[0] != 3 || info->typeIds[1] != 3 || info->typeIds[2] != 2) return true;
          switch (info->typeIds[3]) {
            case 6:
              return isCurableAilment(status);
            case 1: {
              const double hooked = bindings.itemCureMask ? bindings.itemCureMask(info->id) : 0.0;
              const uint32_t mask = hooked > 0 ? saturatingCast<uint32_t>(hooked) : kDefaultCureMask;
              return statusInMask(status, mask);
            }
            case 8:
              return isCurableAilment(status) || statusInMask(status, kDefaultCureMask);
            default:
              return true;
          }
        };
        for (const CombatController::OwnEffect& effect : combat->effects) {
          const bool running = effect.endTick < 0 || clock == 0 || clock < effect.endTick;
          if (running && cures(effect.name)) {
            wanted = true;
            break;
          }
        }
      }
    }
    if (!wanted) continue;
    if (info) {
      if (gs->cooldowns.remainingSeconds(info->typeIds.data(), now * 1000.0) > 0) continue;
      if (gs->isPotionUsePending(vantrel::game::potionKindName(info->typeIds.data()), 3000.0)) continue;
    }
    auto stack = std::find_if(
        gs->inventory.items.begin(), gs->inventory.items.end(),
        [&](const ItemStack& s) { return s.slot > kEquipmentSlotLast && s.codeName == chosen.code; });
    if (stack == gs->inventory.items.end()) continue;
    potionUsedAt[i] = now;
    gs->submitIntent(vantrel::game::intents::useItem(stack->slot));
  }
  updateCosAutoPotion(now);
}

void HudBridge::updateCosAutoPotion(double now) {
  vantrel::game::GameState* gs = bindings.gameState;
  if (gs == nullptr || bindings.entities == nullptr || bindings.ownId == nullptr) return;
  const int64_t own = saturatingCast<int64_t>(*bindings.ownId);
  const RemoteEntities::Info* pet = nullptr;
  for (const auto& [id, info] : bindings.entities->entities) {
    if (info.ownerId == own && isPickupPetCode(info.codeName)) {
      pet = &info;
      break;
    }
  }
  const vantrel::game::CompanionModel& companions = gs->companions;
  static constexpr std::array<uint8_t, 4> kHpTypes{3, 3, 1, 4};
  static constexpr std::array<uint8_t, 4> kPillTypes{3, 3, 2, 7};

  for (int j = 0; j < 4; ++j) {
    const uint8_t kind = static_cast<uint8_t>(4 + j);
    const vantrel::game::AutoPotionEntry& entry = gs->autoPotion.entry(kind);
    if (!entry.enabled) continue;
    auto low = [&](double value, double maximum) {
      return value > 0 && maximum > 0 && maximum > value && percentOf(value, maximum) <= entry.threshold;
    };
    int64_t target = 0;
    if (kind == 5) {
      const vantrel::game::CompanionInfo* ridden = companions.mount ? &*companions.mount
                                                   : (companions.transport && companions.transport->riding)
                                                       ? &*companions.transport
                                                       : nullptr;
      if (ridden && low(ridden->hp, ridden->maxHp)) {
        target = own;
      } else if (companions.transport && &*companions.transport != ridden && companions.transport->active &&
                 !companions.transport->dead && bindings.ownTransportId) {
        const uint32_t transportId = bindings.ownTransportId();
        if (transportId != 0 && low(companions.transport->hp, companions.transport->maxHp))
          target = transportId;
      }
    } else {
      const auto& record = companions.pickupPet;
      if (!record || !record->active || record->dead || !(record->hp > 0) || pet == nullptr) continue;
      if (kind == 4) {
        if (low(record->hp, record->maxHp)) target = pet->id;
      } else if (kind == 6) {
        const double hungerMax = record->maxHgp > 0 ? record->maxHgp : 10000.0;
        if (hungerMax > record->hgp && percentOf(record->hgp, hungerMax) <= entry.threshold) target = pet->id;
      } else if (std::any_of(pet->statuses.begin(), pet->statuses.end(), isCurableAilment)) {
        target = pet->id;
      }
    }
    if (target == 0) continue;
    if (kind != 6) {
      const auto& types = kind == 7 ? kPillTypes : kHpTypes;
      if (gs->cooldowns.remainingSeconds(types.data(), now * 1000.0) > 0) continue;
    }
    if (now - potionUsedAt[size_t(5 + j)] < 2.0) continue;
    potionUsedAt[size_t(5 + j)] = now;
    const std::optional<std::array<uint8_t, 4>> wantedTypes = vantrel::game::petPotionTypeIds(kind);
    if (!wantedTypes) continue;
    auto stack =
        std::find_if(gs->inventory.items.begin(), gs->inventory.items.end(), [&](const ItemStack& s) {
          if (s.slot <= kEquipmentSlotLast) return false;
          const std::optional<vantrel::game::ItemInfo> info = vantrel::game::itemInfoFor(gs->inventory, s);
          return info && info->typeIds == *wantedTypes;
        });
    if (stack != gs->inventory.items.end()) {
      potionWarned[size_t(j)] = false;
      gs->submitIntent(vantrel::game::intents::useItem(stack->slot, std::nullopt, target));
    } else if (!potionWarned[size_t(j)]) {
      potionWarned[size_t(j)] = true;
      pushNotice(bindings.ui ? bindings.ui->translate(kNoPetPotion) : std::string(kNoPetPotion),
                 kPotionNoticeColour);
    }
  }
}

}  // namespace vantrel_app
