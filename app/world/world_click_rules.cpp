#include "app/world/world_click_rules.h"

#include <algorithm>
#include <charconv>

#include "app/world/world_input_rules.h"
#include "game/intents/messages.h"

namespace vantrel_app {

namespace {

constexpr int kShift = 1;
constexpr int kControl = 2;
constexpr int kAlt = 4;

namespace op = vantrel::game::intents::code;

bool isOneOf(uint16_t opcode, std::initializer_list<uint16_t> codes) {
  return std::find(codes.begin(), codes.end(), opcode) != codes.end();
}

}  // namespace

int clickAction(const ClickInfo& info, bool named, int modifiers) {
  const bool companion = info.companionKind != 0;
  if (info.player && named && (modifiers & kShift) != 0 && (modifiers & (kControl | kAlt)) == 0)
    return kClickWhisper;
  if (info.ownCompanion || info.companionKind == 3) return kClickSelect;
  const bool alive = aliveForClick(info.dead, info.hitPoints, info.maximum);
  const bool eligible = alive && (info.player || info.maximum > 0.0);
  int force = kControl;
  if (info.player)
    force = kAlt;
  else if (companion)
    force = kAlt | kControl;
  if (eligible && (modifiers & force) != 0) return kClickAttack;
  if (info.currentTarget) {
    if (info.player && info.hasStall) return kClickStall;
    if (eligible) {
      if (!info.player && !companion) return kClickAttack;
      return info.hostile ? kClickAttack : kClickSelect;
    }
  }
  if (info.player || companion || info.maximum > 0.0) return kClickSelect;
  return kClickTalk;
}

int companionKind(std::string_view kind, std::string_view code) {
  if (kind == "transport") return 1;
  if (kind != "pet") return 0;
  const bool growth = code.size() > 10 && code.substr(0, 6) == "COS_P_" && code[code.size() - 4] == '_' &&
                      std::all_of(code.end() - 3, code.end(), [](char c) { return c >= '0' && c <= '9'; });
  return growth ? 2 : 3;
}

int quickSlotOfVerb(std::string_view number, int page) {
  int n = 0;
  const auto [end, ec] = std::from_chars(number.data(), number.data() + number.size(), n);
  if (ec != std::errc() || end != number.data() + number.size() || n < 1 || n > 10) return -1;
  return (std::max(page, 1) - 1) * 10 + n - 1;
}

OutboundVerdict outboundVerdict(uint16_t opcode, const OutboundState& state) {
  OutboundVerdict verdict;
  const bool pickup = opcode == op::PickupIntent;
  if (opcode == op::MoveIntent && state.hardStatusWithRoot) {
    verdict.blocked = true;
    return verdict;
  }
  if (isOneOf(opcode, {op::AttackIntent, op::PickupIntent, op::SkillIntent}) && state.hardStatusWithoutRoot) {
    verdict.blocked = true;
    if (pickup) verdict.pickupReason = "hard status (stun / freeze / sleep)";
    return verdict;
  }
  if (opcode == op::EmoteIntent) {
    verdict.blocked =
        state.dead || state.actionLocked || state.sitting || state.riding || state.npcInteractionOpen;
    return verdict;
  }
  const bool actionIntent =
      isOneOf(opcode, {op::MoveIntent, op::AttackIntent, op::PickupIntent, op::SkillIntent,
                       op::MountCommandIntent, op::RestStateIntent, op::FlightIntent});
  if (actionIntent && state.dialogOrTradeOpen) {
    verdict.blocked = true;
  } else if (actionIntent ||
             isOneOf(opcode, {op::ExchangeRequestIntent, op::StallUpdateIntent, op::StallBrowseIntent})) {
    if (state.npcShopOpen && state.npcTalkWindowOpen) {
      verdict.blocked = true;
    } else {
      verdict.closeStaleTalk = state.npcTalkHeld && !state.combatStepMark && !state.npcTalkWindowOpen;
    }
  }
  if (verdict.blocked && pickup) verdict.pickupReason = "NPC dialog / trade open (outbound filter)";
  return verdict;
}

}  // namespace vantrel_app
