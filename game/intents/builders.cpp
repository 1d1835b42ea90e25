#include "game/intents/builders.h"

#include "core/json.h"
#include "core/text.h"
#include "game/intents/messages.h"
#include "game/text/formatting.h"

namespace vantrel::game::intents {

namespace proto = net::proto;

namespace {

double num(int value) { return static_cast<double>(value); }
double num(uint32_t value) { return static_cast<double>(value); }
double num(int64_t value) { return static_cast<double>(value); }

std::optional<std::vector<proto::ChatLink>> chatLinks(const std::vector<ChatLinkRef>& links) {
  if (links.empty()) return std::nullopt;
  std::vector<proto::ChatLink> out;
  out.reserve(links.size());
  for (const auto& link : links) {
    proto::ChatLink element;
    element.slot = num(link.slot);
    if (!link.container.empty()) element.container = link.container;
    out.push_back(std::move(element));
  }
  return out;
}

proto::UseItemIntent useRecord(int slot) {
  proto::UseItemIntent record;
  record.operationId = makeUuid();
  record.slot = num(slot);
  return record;
}

}  // namespace

Intent assignStat(const std::string& stat) {
  proto::AssignStatIntent record;
  record.kind = stat;
  return makeIntent<code::AssignStatIntent>(record);
}

Intent avatarTransfer(const std::string& direction, int inventorySlot, std::optional<int> avatarSlot) {
  proto::AvatarTransferIntent record;
  record.operationId = makeUuid();
  record.direction = direction;
  record.inventorySlot = num(inventorySlot);
  if (avatarSlot) record.avatarSlot = num(*avatarSlot);
  return makeIntent<code::AvatarTransferIntent>(record);
}

Intent bugReport(std::string_view note) {
  proto::BugReportIntent record;
  record.operationId = makeUuid();
  record.note = std::string(utf8Cut(note, kBugReportNoteMaxBytes));
  return makeIntent<code::BugReportIntent>(record);
}

Intent buyItem(uint32_t npcEntityId, const std::string& packageCode, int quantity) {
  proto::BuyItemIntent record;
  record.operationId = makeUuid();
  record.npcEntityId = num(npcEntityId);
  record.packageCode = packageCode;
  record.quantity = num(quantity);
  return makeIntent<code::BuyItemIntent>(record);
}

Intent buyback(uint32_t npcEntityId, int slot) {
  proto::BuybackIntent record;
  record.operationId = makeUuid();
  record.npcEntityId = num(npcEntityId);
  record.slot = num(slot);
  return makeIntent<code::BuybackIntent>(record);
}

Intent cancelBuff(const std::string& skillCode) {
  proto::CancelBuffIntent record;
  record.skillCode = skillCode;
  return makeIntent<code::CancelBuffIntent>(record);
}

Intent chat(const std::string& channel, const std::string& text, const std::string& targetName,
            const std::vector<ChatLinkRef>& links) {
  proto::ChatIntent record;
  record.channel = channel;
  record.text = text;
  if (!targetName.empty()) record.targetName = targetName;
  record.links = chatLinks(links);
  return makeIntent<code::ChatIntent>(record);
}

Intent chatItemLink(const std::string& text, int inventorySlot, const std::vector<ChatLinkRef>& links) {
  proto::ChatIntent record;
  record.channel = "global";
  record.text = text;
  record.itemSlot = num(inventorySlot);
  record.operationId = makeUuid();
  record.links = chatLinks(links);
  return makeIntent<code::ChatIntent>(record);
}

Intent dropGold(const std::string& amount) {
  proto::DropGoldIntent record;
  record.operationId = makeUuid();
  record.amount = amount;
  return makeIntent<code::DropGoldIntent>(record);
}

Intent dropItem(int slot) {
  proto::DropItemIntent record;
  record.operationId = makeUuid();
  record.slot = num(slot);
  return makeIntent<code::DropItemIntent>(record);
}

Intent emote(int animationType) {
  proto::EmoteIntent record;
  record.animationType = num(animationType);
  return makeIntent<code::EmoteIntent>(record);
}

Intent inventorySort() {
  proto::GuildDisbandIntent record;
  record.operationId = makeUuid();
  return makeIntent<code::InventorySortIntent>(record);
}

Intent learnSkill(const std::string& group) {
  proto::LearnSkillIntent record;
  record.operationId = makeUuid();
  record.group = group;
  return makeIntent<code::LearnSkillIntent>(record);
}

Intent moveItem(int fromSlot, int toSlot) {
  proto::InventoryMoveIntent record;
  record.operationId = makeUuid();
  record.fromSlot = num(fromSlot);
  record.toSlot = num(toSlot);
  return makeIntent<code::InventoryMoveIntent>(record);
}

Intent movementMode(bool run) {
  proto::MovementModeIntent record;
  record.movement = run ? "run" : "walk";
  return makeIntent<code::MovementModeIntent>(record);
}

Intent npcTalk(uint32_t npcEntityId, bool open) {
  proto::NpcTalkIntent record;
  record.npcEntityId = num(npcEntityId);
  record.action = open ? "open" : "close";
  return makeIntent<code::NpcTalkIntent>(record);
}

Intent partyAppointLeader(int memberEntityId) {
  proto::PartyLeaveIntent record;
  record.appointLeaderEntityId = num(memberEntityId);
  return makeIntent<code::PartyLeaveIntent>(record);
}

Intent partyInvite(int64_t targetEntityId, const std::string& expMode, const std::string& itemMode) {
  proto::PartyInviteIntent record;
  record.targetEntityId = num(targetEntityId);
  if (!expMode.empty()) record.expMode = expMode;
  if (!itemMode.empty()) record.itemMode = itemMode;
  return makeIntent<code::PartyInviteIntent>(record);
}

Intent partyLeave(std::optional<int> memberEntityId) {
  proto::PartyLeaveIntent record;
  if (memberEntityId) record.targetEntityId = num(*memberEntityId);
  return makeIntent<code::PartyLeaveIntent>(record);
}

Intent partyRespond(int inviterEntityId, bool accept) {
  proto::PartyRespondIntent record;
  record.inviterEntityId = num(inviterEntityId);
  record.accept = accept;
  return makeIntent<code::PartyRespondIntent>(record);
}

Intent partySettings(const std::string& expMode, const std::string& itemMode, bool allowInvite) {
  proto::PartySettingsIntent record;
  record.expMode = expMode;
  record.itemMode = itemMode;
  record.allowInvite = allowInvite;
  return makeIntent<code::PartySettingsIntent>(record);
}

Intent quickSlotUpdate(std::span<const QuickSlot> slots, std::string_view autoPotionJson) {
  using net::Json;
  Json payload = Json::object();
  payload.set("operationId", Json(makeUuid()));
  Json array = Json::array();
  array.arrayValue.reserve(slots.size());
  for (const QuickSlot& slot : slots) {
    if (slot.empty()) {
      array.arrayValue.emplace_back(nullptr);
      continue;
    }
    Json entry = Json::object();
    if (!slot.group.empty()) {
      entry.set("group", Json(slot.group));
    } else if (!slot.item.empty()) {
      entry.set("item", Json(slot.item));
    } else {
      entry.set("action", Json(slot.action));
    }
    array.arrayValue.push_back(std::move(entry));
  }
  payload.set("slots", std::move(array));
  if (!autoPotionJson.empty()) {
    if (auto parsed = Json::parse(autoPotionJson)) payload.set("autoPotion", std::move(*parsed));
  }
  return Intent{code::QuickSlotUpdateIntent, payload.dump()};
}

Intent raiseMastery(int masteryId) {
  proto::RaiseMasteryIntent record;
  record.operationId = makeUuid();
  record.masteryId = num(masteryId);
  return makeIntent<code::RaiseMasteryIntent>(record);
}

Intent repairItem(uint32_t npcEntityId, std::optional<int> slot) {
  proto::RepairItemIntent record;
  record.operationId = makeUuid();
  record.npcEntityId = num(npcEntityId);
  if (slot) record.slot = num(*slot);
  return makeIntent<code::RepairItemIntent>(record);
}

Intent restState(bool resting) {
  proto::RestStateIntent record;
  record.resting = resting;
  return makeIntent<code::RestStateIntent>(record);
}

Intent sellItem(int slot, uint32_t npcEntityId, int quantity) {
  proto::SellItemIntent record;
  record.operationId = makeUuid();
  record.slot = num(slot);
  record.npcEntityId = num(npcEntityId);
  record.quantity = num(quantity);
  return makeIntent<code::SellItemIntent>(record);
}

Intent splitItem(int fromSlot, int toSlot, int quantity) {
  proto::SplitItemIntent record;
  record.operationId = makeUuid();
  record.fromSlot = num(fromSlot);
  record.toSlot = num(toSlot);
  record.quantity = num(quantity);
  return makeIntent<code::SplitItemIntent>(record);
}

Intent useItem(int slot, std::optional<int> quantity, std::optional<int64_t> targetEntityId) {
  proto::UseItemIntent record = useRecord(slot);
  if (quantity) record.quantity = num(*quantity);
  if (targetEntityId) record.targetEntityId = num(*targetEntityId);
  return makeIntent<code::UseItemIntent>(record);
}

Intent useItemAtPoint(int slot, int regionId, double x, double y, double z) {
  proto::UseItemIntent record = useRecord(slot);
  record.targetPoint = proto::UseItemTargetPoint{num(regionId), x, y, z};
  return makeIntent<code::UseItemIntent>(record);
}

Intent useItemOnObject(int slot, int fortressId, int refEventStructId) {
  proto::UseItemIntent record = useRecord(slot);
  record.targetObject = proto::UseItemTargetObject{num(fortressId), num(refEventStructId)};
  return makeIntent<code::UseItemIntent>(record);
}

Intent useItemOnSlot(int slot, int targetSlot) {
  proto::UseItemIntent record = useRecord(slot);
  record.targetSlot = num(targetSlot);
  return makeIntent<code::UseItemIntent>(record);
}

Intent useItemRename(int slot, const std::string& newName) {
  proto::UseItemIntent record = useRecord(slot);
  record.newName = newName;
  return makeIntent<code::UseItemIntent>(record);
}

Intent useItemSkin(int slot, int skinRefCharId) {
  proto::UseItemIntent record = useRecord(slot);
  record.skinRefCharId = num(skinRefCharId);
  return makeIntent<code::UseItemIntent>(record);
}

Intent freePvp(int team) {
  proto::FreePvpIntent record;
  record.requestedTeam = num(team);
  return makeIntent<code::FreePvpIntent>(record);
}

Intent hwan(bool active) {
  proto::HwanIntent record;
  record.active = active;
  return makeIntent<code::HwanIntent>(record);
}

Intent returnCastCancel() { return Intent{code::ReturnCastCancelIntent, "{}"}; }

Intent dailyLoginStatus() { return Intent{code::DailyLoginIntent, "{\"action\":\"status\"}"}; }

}  // namespace vantrel::game::intents
