// Builders of the common requests: each fills its message's record from plain
// arguments, stamps a fresh operation id where the message carries one, and
// returns the finished intent. Arguments are not validated: range and
// precondition checks belong to the callers. NPC entity ids are unsigned 32-bit,
// entity targets signed 64-bit,
// all other integers signed 32-bit; both convert exactly to the record numbers.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "game/intents/intent.h"
#include "game/skills/quick_slot.h"

namespace vantrel::game::intents {

// An item that a chat line links to.
struct ChatLinkRef {
  int slot = 0;
  std::string container;  // left out of the link when empty
};

// The bug report's note is cut to this many bytes, at a code-point boundary.
inline constexpr size_t kBugReportNoteMaxBytes = 2000;

Intent assignStat(const std::string& stat);
Intent avatarTransfer(const std::string& direction, int inventorySlot, std::optional<int> avatarSlot = {});
Intent bugReport(std::string_view note);
Intent buyItem(uint32_t npcEntityId, const std::string& packageCode, int quantity);
Intent buyback(uint32_t npcEntityId, int slot);
Intent cancelBuff(const std::string& skillCode);
Intent chat(const std::string& channel, const std::string& text, const std::string& targetName,
            const std::vector<ChatLinkRef>& links);
Intent chatItemLink(const std::string& text, int inventorySlot, const std::vector<ChatLinkRef>& links);
Intent dropGold(const std::string& amount);
Intent dropItem(int slot);
Intent emote(int animationType);
// FreePvpIntent {"requestedTeam": team}.
Intent freePvp(int team);
// HwanIntent {"active": active}.
Intent hwan(bool active);
// ReturnCastCancelIntent: the return scroll's cast is cancelled; payload "{}".
Intent returnCastCancel();
Intent inventorySort();
Intent learnSkill(const std::string& group);
Intent moveItem(int fromSlot, int toSlot);
Intent movementMode(bool run);
Intent npcTalk(uint32_t npcEntityId, bool open);
Intent partyAppointLeader(int memberEntityId);
Intent partyInvite(int64_t targetEntityId, const std::string& expMode, const std::string& itemMode);
Intent partyLeave(std::optional<int> memberEntityId = {});
Intent partyRespond(int inviterEntityId, bool accept);
Intent partySettings(const std::string& expMode, const std::string& itemMode, bool allowInvite);
// QuickSlotUpdateIntent: "operationId", "slots" (one element per entry: null for a
// free slot, else {"group"}, {"item"} or {"action"}, in that preference) and,
// when `autoPotionJson` parses, "autoPotion" with the parsed value.
Intent quickSlotUpdate(std::span<const QuickSlot> slots, std::string_view autoPotionJson);
Intent raiseMastery(int masteryId);
Intent repairItem(uint32_t npcEntityId, std::optional<int> slot = {});
Intent restState(bool resting);
Intent sellItem(int slot, uint32_t npcEntityId, int quantity);
Intent splitItem(int fromSlot, int toSlot, int quantity);
Intent useItem(int slot, std::optional<int> quantity = {}, std::optional<int64_t> targetEntityId = {});
Intent useItemAtPoint(int slot, int regionId, double x, double y, double z);
Intent useItemOnObject(int slot, int fortressId, int refEventStructId);
// DailyLoginIntent {"action":"status"}: asks for the daily-login status.
Intent dailyLoginStatus();
// The same use, on a fortress structure.
inline Intent useItemOnStructure(int slot, int fortressId, int refEventStructId) {
  return useItemOnObject(slot, fortressId, refEventStructId);
}
Intent useItemOnSlot(int slot, int targetSlot);
Intent useItemRename(int slot, const std::string& newName);
Intent useItemSkin(int slot, int skinRefCharId);

}  // namespace vantrel::game::intents
