// The rules of the world clicks, the key-action verbs and the outbound filter
// that need no scene state: the click action table, the companion kinds, the
// quick slot of a "slot:" verb and the veto of an outgoing intent.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace vantrel_app {

// An entity as the desktop click sees it.
struct ClickInfo {
  bool player = false;
  bool ownCompanion = false;
  int companionKind = 0;  // 1 transport, 2 growth pet, 3 pickup pet, 0 other
  bool dead = false;
  double hitPoints = -1.0;  // -1 unknown
  double maximum = 0.0;     // a "mob" without a positive maximum counts 1
  bool hasStall = false;
  bool hostile = false;
  bool currentTarget = false;
};

// Click actions: 1 attack, 2 select, 3 talk, 4 browse the stall, 5 whisper.
enum ClickAction : int {
  kClickAttack = 1,
  kClickSelect = 2,
  kClickTalk = 3,
  kClickStall = 4,
  kClickWhisper = 5
};

// `named`: the player has a name. Modifier bits: 1 Shift, 2 Control, 4 Alt.
int clickAction(const ClickInfo& info, bool named, int modifiers);

// 1 for "transport"; for "pet" 2 when the code starts with "COS_P_", is
// longer than 10 characters and ends with "_" and three digits, else 3; 0
// for anything else.
int companionKind(std::string_view kind, std::string_view code);

// The quick slot a "slot:<n>" verb uses on quick-slot page `page`: n in
// 1..10 gives (max(page, 1) - 1) * 10 + n - 1; anything else -1.
int quickSlotOfVerb(std::string_view number, int page);

// What the outbound filter knows of the world when an intent is about to go.
struct OutboundState {
  bool hardStatusWithRoot = false;     // a hard status, root included, holds
  bool hardStatusWithoutRoot = false;  // a hard status other than root holds
  bool dead = false;
  bool actionLocked = false;  // before the combat controller's action lock time
  bool sitting = false;       // the HUD's sit state is not 0
  bool riding = false;
  bool npcInteractionOpen = false;
  bool dialogOrTradeOpen = false;
  bool npcShopOpen = false;
  bool npcTalkWindowOpen = false;  // window 8
  bool npcTalkHeld = false;        // the game state still holds an NPC talk
  bool combatStepMark = false;     // the combat update's mark
};

struct OutboundVerdict {
  bool blocked = false;
  // A refused pickup's reason text (empty when nothing to report).
  std::string pickupReason;
  // A stale NPC talk is to be closed before the intent goes.
  bool closeStaleTalk = false;
};

inline constexpr const char* kPickupRefusedKey = "UIIT_MSG_STRGERR_CANNOT_BE_PICKED";

OutboundVerdict outboundVerdict(uint16_t opcode, const OutboundState& state);

}  // namespace vantrel_app
