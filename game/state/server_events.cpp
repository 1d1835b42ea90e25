// The event filter and dispatcher: which server messages the game state takes,
// and what each one changes in the models, in a fixed order.
#include "game/state/server_events.h"

#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "core/json.h"
#include "core/net/message_codes.h"
#include "game/data/json_read.h"
#include "game/state/game_state.h"
#include "game/text/formatting.h"

namespace vantrel::game {

using net::Json;
namespace jr = json_read;

namespace {

// Server message codes routed here (beyond those in the shared table).
namespace code {
constexpr uint16_t WorldEntered = net::opcode::WorldEntered;
constexpr uint16_t CombatEvents = 0x8030;
constexpr uint16_t InventoryChanged = 0x8031;
constexpr uint16_t CharacterChanged = 0x803a;
constexpr uint16_t QuestChanged = 0x803c;
constexpr uint16_t SkillProgressChanged = 0x803e;
constexpr uint16_t ChatMessage = 0x8040;
constexpr uint16_t PartyInvite = 0x8041;
constexpr uint16_t PartyChanged = 0x8042;
constexpr uint16_t PartyMemberChanged = 0x8043;
constexpr uint16_t PetChanged = 0x804d;
constexpr uint16_t GuildChanged = 0x8052;
constexpr uint16_t GuildUnionChanged = 0x8054;
constexpr uint16_t TrijobChanged = 0x8056;
constexpr uint16_t GuildStorageChanged = 0x805d;
constexpr uint16_t TransportChanged = 0x8061;
constexpr uint16_t PartyMatchChanged = 0x8067;
constexpr uint16_t PartyMatchJoinRequest = 0x8068;
constexpr uint16_t MountChanged = 0x806b;
constexpr uint16_t SpecialtyQuotations = 0x806f;
constexpr uint16_t GrowthPetChanged = 0x8071;
constexpr uint16_t GuildWarChanged = 0x8075;
constexpr uint16_t NpcTalkChanged = 0x8079;
constexpr uint16_t DurabilityChanged = 0x8081;
constexpr uint16_t FlightChanged = 0x8082;
constexpr uint16_t TrijobAliasCheckResult = 0x8088;
constexpr uint16_t TrijobRankingState = 0x8090;
constexpr uint16_t FreePvpChanged = 0x8091;
constexpr uint16_t CommunityChanged = 0x8099;
constexpr uint16_t CommunityNotice = 0x809b;
constexpr uint16_t GuildElectionChanged = 0x809d;
constexpr uint16_t GuildRecallChanged = 0x809e;
constexpr uint16_t AcademyChanged = 0x80ae;
constexpr uint16_t AcademyChatMessage = 0x80af;
constexpr uint16_t TradeInfoState = 0x80b5;
constexpr uint16_t QuickSlotsChanged = 0x80b8;
constexpr uint16_t BuybackState = 0x80bb;
constexpr uint16_t ItemCooltimeChanged = 0x80bc;
constexpr uint16_t UniqueTrackerState = 0x80c3;
constexpr uint16_t CharacterSettingsState = 0x80c4;
constexpr uint16_t GuildCrestData = 0x80d9;
constexpr uint16_t PartyVoiceEvent = 0x80dc;
constexpr uint16_t Error = net::opcode::Error;
constexpr uint16_t LearnSkillIntent = 0x003e;
constexpr uint16_t RaiseMasteryIntent = 0x003f;
}  // namespace code

constexpr uint16_t kRouted[] = {
    code::WorldEntered,          code::CombatEvents,       code::InventoryChanged,   code::CharacterChanged,
    code::QuestChanged,          code::SkillProgressChanged, code::ChatMessage,      code::PartyInvite,
    code::PartyChanged,          code::PartyMemberChanged, code::PetChanged,         code::GuildChanged,
    code::GuildUnionChanged,     code::TrijobChanged,      code::GuildStorageChanged, code::TransportChanged,
    code::PartyMatchChanged,     code::PartyMatchJoinRequest, code::MountChanged,    code::SpecialtyQuotations,
    code::GrowthPetChanged,      code::GuildWarChanged,    code::NpcTalkChanged,     code::DurabilityChanged,
    code::FlightChanged,         code::TrijobAliasCheckResult, code::TrijobRankingState, code::FreePvpChanged,
    code::CommunityChanged,      code::CommunityNotice,    code::GuildElectionChanged, code::GuildRecallChanged,
    code::AcademyChanged,        code::AcademyChatMessage, code::TradeInfoState,     code::QuickSlotsChanged,
    code::BuybackState,          code::ItemCooltimeChanged, code::UniqueTrackerState, code::CharacterSettingsState,
    code::GuildCrestData,        code::PartyVoiceEvent,
};
static_assert(sizeof(kRouted) / sizeof(kRouted[0]) == 42);

bool isRouted(uint16_t c) {
  for (uint16_t r : kRouted)
    if (r == c) return true;
  return false;
}

bool isText(const Json* v) { return jr::isString(v); }
bool isObject(const Json* v) { return v && v->type == Json::Type::Object; }

void noticeCode(GameState& s, std::string c, std::string arg = {}) {
  GameNotice n;
  n.code = std::move(c);
  n.arg = std::move(arg);
  s.notices.push_back(std::move(n));
}

void noticeText(GameState& s, std::string text, bool popup = false, std::string arg = {}) {
  GameNotice n;
  n.text = std::move(text);
  n.arg = std::move(arg);
  n.popup = popup;
  s.notices.push_back(std::move(n));
}

void takeCharacterNotice(GameState& s) {
  std::string text = s.character.takeNotice();
  if (!text.empty()) noticeText(s, std::move(text));
}

// A gold text from a character or job message. A text that is no whole
// decimal amount leaves the gold as it was rather than zeroing it.
void applyGoldText(GameState& s, const std::string& text) {
  uint64_t value = 0;
  if (!readDecimalUint64(text, value)) return;
  s.inventory.gold = value;
  ++s.inventory.changeCounter;
}

void replaceQuickSlots(GameState& s, std::vector<QuickSlot> slots) {
  slots.resize(kQuickSlotCount);
  s.skills.slots = std::move(slots);
  ++s.skills.changeCounter;
}

void worldEntry(GameState& s, const Json& msg, double nowMs) {
  if (const Json* id = jr::member(msg, "entityId"); jr::isNumber(id)) s.ownEntityId = doubleToU32(id->asDouble());
  if (const Json* name = jr::member(msg, "charName"); isText(name)) {
    s.ownName = name->stringValue;
    s.chat.setOwnName(s.ownName);
  }
  if (const Json* lv = jr::member(msg, "level"); jr::isNumber(lv)) s.level = jr::integer<int32_t>(lv);
  s.character.applyRecord(msg);

  const Json* channel = jr::member(msg, "channelId");
  const double characterId = jr::number(jr::member(msg, "characterId"), -1);
  if (jr::isNumber(channel) && channel->asDouble() == 16) {
    if (!s.flags[1]) {
      s.savedQuickSlots = s.skills.slots;
      s.savedCharacterId = characterId;
      replaceQuickSlots(s, {});
      s.flags[1] = true;
    }
  } else if (s.flags[1]) {
    replaceQuickSlots(s, characterId == s.savedCharacterId ? s.savedQuickSlots : std::vector<QuickSlot>{});
    s.savedQuickSlots.clear();
    s.flags[1] = false;
  }

  s.assetProfile.clear();
  s.gameVersionId.clear();
  s.maximumItemDegree = 0;
  s.hasGameVersion = false;
  s.npcServiceFlags.clear();
  if (const Json* version = jr::member(msg, "gameVersion"); isObject(version)) {
    s.hasGameVersion = true;
    if (const Json* services = version->find("npcServices"); isObject(services)) {
      for (const auto& [outer, inner] : services->objectValue) {
        if (inner.type != Json::Type::Object) continue;
        for (const auto& [key, flag] : inner.objectValue)
          if (flag.type == Json::Type::Bool) s.npcServiceFlags[outer][key] = flag.boolValue;
      }
    }
    s.assetProfile = jr::text(version->find("assetProfile"));
    s.gameVersionId = jr::text(version->find("id"));
    s.maximumItemDegree = jr::integer<int32_t>(version->find("maximumItemDegree"));
  }

  s.inventory.applyWorldEntry(msg);
  s.storage.applyWorldEntry(msg);
  s.npcServices.clear();
  takeCharacterNotice(s);
  s.skills.applyWorldEntry(msg, nowMs);
  s.quests.apply(msg);
}

// The catalog type ids of a stack: its cached ones, else the catalog's.
std::optional<std::array<uint8_t, 4>> typeIdsOf(const InventoryModel& inv, const ItemStack& stack) {
  if (stack.typeIds) return stack.typeIds;
  if (auto info = itemInfoFor(inv, stack)) return info->typeIds;
  return std::nullopt;
}

bool isShield(const InventoryModel& inv, const ItemStack* stack) {
  if (!stack) return false;
  auto t = typeIdsOf(inv, *stack);
  return t && (*t)[0] == 3 && (*t)[1] == 1 && (*t)[2] == 4;
}

const ItemStack* inSlot(const std::vector<ItemStack>& items, int slot) {
  for (const ItemStack& it : items)
    if (it.slot == slot) return &it;
  return nullptr;
}

bool movedToBag(const std::vector<ItemStack>& items, const std::string& codeName) {
  for (const ItemStack& it : items)
    if (it.slot >= InventoryModel::kFirstBagSlot && it.codeName == codeName) return true;
  return false;
}

// Which hand an equip pushed into the bag: "shield", "weapon" or empty.
std::string displacedHand(const InventoryModel& inv, const std::vector<ItemStack>& before) {
  const std::vector<ItemStack>& after = inv.items;
  const ItemStack* oldWeapon = inSlot(before, 6);
  const ItemStack* oldShield = inSlot(before, 7);
  const ItemStack* newWeapon = inSlot(after, 6);
  const ItemStack* newShield = inSlot(after, 7);
  if (isShield(inv, oldShield) && movedToBag(after, oldShield->codeName) && newWeapon &&
      (!oldWeapon || newWeapon->codeName != oldWeapon->codeName))
    return "shield";
  if (oldWeapon && !oldWeapon->codeName.empty() && movedToBag(after, oldWeapon->codeName) && !newWeapon &&
      isShield(inv, newShield) && (!oldShield || newShield->codeName != oldShield->codeName))
    return "weapon";
  return {};
}

double fixedPotionCooldownMs(const std::string& key) {
  if (key == "pill" || key == "cos-hp" || key == "cos-pill") return 1100;
  if (key == "purification") return 20100;
  return 0;
}

int32_t raceForRefCharId(double id) {
  if ((id >= 1907 && id <= 1932) || id == 1102000 || id == 1102001) return 0;
  if (id >= 14875 && id <= 14900) return 1;
  return -1;
}

void inventoryChanged(GameState& s, const Json& msg, double nowMs) {
  const std::vector<ItemStack> before = s.inventory.items;
  const int32_t counter = s.inventory.changeCounter;
  s.inventory.apply(msg);
  const Json* result = jr::member(msg, "result");
  const bool applied = isText(result) && result->stringValue == "applied";
  if (applied && counter != s.inventory.changeCounter) {
    const std::string hand = displacedHand(s.inventory, before);
    if (!hand.empty()) noticeText(s, hand == "shield" ? "@inv.shield_displaced" : "@inv.weapon_displaced");
  }
  s.storage.apply(msg);

  std::string cooldownKey;
  bool tookKey = false;
  if (const Json* op = jr::member(msg, "operationId"); isText(op)) {
    if (auto it = s.potionUses.find(op->stringValue); it != s.potionUses.end()) {
      cooldownKey = it->second.key;
      tookKey = true;
      s.potionUses.erase(it);
    }
    if (auto it = s.useNotices.find(op->stringValue); it != s.useNotices.end()) {
      std::string stored = it->second.key;
      s.useNotices.erase(it);
      if (applied) noticeCode(s, std::move(stored));
    }
  }
  s.cooldowns.applyPotionCooldowns(msg, nowMs);
  if (applied && tookKey) {
    const bool vitals = jr::isNumber(jr::member(msg, "hp")) && jr::isNumber(jr::member(msg, "mp"));
    if (vitals) {
      if (!isObject(jr::member(msg, "potionCooldowns"))) s.cooldowns.startPotionCooldown(cooldownKey, 1000, nowMs);
    } else if (double length = fixedPotionCooldownMs(cooldownKey); length > 0) {
      s.cooldowns.startPotionCooldown(cooldownKey, length, nowMs);
    }
  }
  if (const Json* renamed = jr::member(msg, "renamed"); applied && isObject(renamed)) {
    const Json* kind = renamed->find("kind");
    const Json* name = renamed->find("name");
    if (isText(kind) && kind->stringValue == "character" && isText(name)) {
      s.ownName = name->stringValue;
      s.chat.setOwnName(s.ownName);
      s.flags[0] = true;
    }
  }
  if (const Json* skin = jr::member(msg, "skinRefCharId"); applied && jr::isNumber(skin)) {
    s.character.refCharId = jr::integer<int64_t>(skin);
    s.character.race = raceForRefCharId(skin->asDouble());
    noticeCode(s, "UIIT_MSG_CHAR_SKIN_CHANGE_SUCCESS");
  }
}

void skillProgress(GameState& s, const Json& msg) {
  const Json* reset = jr::member(msg, "reset");
  const bool wasReset = jr::isBool(reset) && reset->boolValue;
  std::set<std::string> knownBefore;
  if (wasReset)
    for (const SkillEntry& e : s.skills.quickSlots().skills) knownBefore.emplace(e.group);
  s.skills.applyProgress(msg);
  if (const Json* gold = jr::member(msg, "gold"); isText(gold)) applyGoldText(s, gold->stringValue);
  if (!wasReset) return;
  std::optional<Intent> last;
  for (int i = 0; i < kQuickSlotCount; ++i) {
    const std::string group = s.skills.slots[i].group;
    if (!group.empty() && knownBefore.count(group) && !s.skills.hasSkill(group)) last = s.skills.clearSlot(i);
  }
  if (last) s.submitIntent(std::move(*last));
}

void chatMessage(GameState& s, const Json& msg) {
  const Json* channel = jr::member(msg, "channel");
  const Json* sender = jr::member(msg, "senderName");
  if (!s.allowWhispers && isText(channel) && channel->stringValue == "whisper" && isText(sender) &&
      !isOwnChatLine("whisper", jr::text(jr::member(msg, "direction")), sender->stringValue, 0, s.ownName, -1))
    return;
  s.chat.applyMessage(msg);
}

void partyInvite(GameState& s, const Json& msg) {
  s.party.applyInvite(msg);
  if (s.allowPartyInvites) return;
  if (s.party.invite && s.inviteFilter &&
      s.inviteFilter(static_cast<uint32_t>(s.party.invite->inviterEntityId), s.party.invite->inviterName))
    return;
  s.submitIntent(s.party.respondInvite(false));
}

void npcTalk(GameState& s, const Json& msg) {
  const Json* npc = jr::member(msg, "npcEntityId");
  if (!jr::isNumber(npc)) return;
  const int32_t npcId = jr::integer<int32_t>(npc);
  const Json* open = jr::member(msg, "open");
  if (jr::isBool(open) && open->boolValue) {
    const bool cleared = jr::boolean(jr::member(msg, "rolesCleared"), false);
    int32_t fortress = 0, tax = 0;
    if (const Json* shopTax = jr::member(msg, "shopTax"); isObject(shopTax)) {
      fortress = jr::integer<int32_t>(shopTax->find("fortressId"));
      tax = jr::integer<int32_t>(shopTax->find("taxRatio"));
    }
    const uint32_t ref = s.npcRefOf ? s.npcRefOf(doubleToU32(npc->asDouble())) : 0;
    s.npcTalk.open(npcId, ref, cleared, fortress, tax);
    // An NPC whose fortress roles were cleared has not been hired again.
    if (s.npcTalk.rolesCleared) noticeText(s, "@siege.npcNotHired", true);
    if (s.shop.open) s.shop.clear();
    return;
  }
  if (s.npcTalk.isOpen && s.npcTalk.entityId == npcId) {
    bumpIfDirty(s.npcTalk);
    s.shop.clearBuyback();
  }
  if (s.shop.open && s.shop.npcEntityId == npcId) s.shop.clear();
}

void communityChanged(GameState& s, const Json& msg) {
  s.chat.setBlockedNames(s.community.blocked);
  if (!s.allowMessages) return;
  const int32_t unread = s.community.unreadMemos;
  const Json* reason = jr::member(msg, "reason");
  if (isText(reason) && reason->stringValue == "memo-received") {
    noticeText(s, "@memo.new");
    s.memoNoticeShown = true;
  } else if (unread >= 1 && !s.memoNoticeShown) {
    noticeText(s, "@memo.unread", false, std::to_string(unread));
    s.memoNoticeShown = true;
  }
}

void communityNotice(GameState& s, const Json& msg) {
  const Json* key = jr::member(msg, "key");
  if (!isText(key)) return;
  if (!s.allowMessages && key->stringValue.find("MEMO") != std::string::npos) return;
  std::string name = jr::text(jr::member(msg, "name"));
  if (key->stringValue == "COMMUNITY_MEMO_SENT")
    noticeText(s, "@memo.sent", false, std::move(name));
  else
    noticeCode(s, key->stringValue, std::move(name));
}

void quickSlotsChanged(GameState& s, const Json& msg) {
  if (const Json* id = jr::member(msg, "operationId")) {
    const bool own = (id->type == Json::Type::String && !id->stringValue.empty()) ||
                     (id->isNumber() && id->asDouble() != 0) || (id->type == Json::Type::Bool && id->boolValue);
    if (own) return;
  }
  const Json* list = jr::member(msg, "slots");
  if (!list || list->type != Json::Type::Array) return;
  if (!s.skills.applyQuickSlots(msg)) s.submitIntent(s.autoPotion.quickSlotIntent(s.skills.slots));
}

// Applies one parsed routed message; false for the two codes whose messages the
// game session also consumes for itself.
bool dispatch(GameState& s, uint16_t c, const Json& msg, double nowMs) {
  switch (c) {
    case code::WorldEntered:
      worldEntry(s, msg, nowMs);
      return true;
    case code::CombatEvents:
      takeCharacterNotice(s);
      return false;
    case code::InventoryChanged:
      inventoryChanged(s, msg, nowMs);
      return true;
    case code::CharacterChanged:
      s.character.applyRecord(msg);
      s.skills.applySkillPoints(msg);
      if (const Json* gold = jr::member(msg, "gold"); isText(gold)) applyGoldText(s, gold->stringValue);
      return true;
    case code::QuestChanged:
      s.quests.apply(msg);
      if (const Json* character = jr::member(msg, "character"); isObject(character)) {
        s.skills.applySkillPoints(*character);
        s.inventory.applyCharacter(*character);
      }
      return true;
    case code::SkillProgressChanged:
      skillProgress(s, msg);
      return true;
    case code::ChatMessage:
      chatMessage(s, msg);
      return true;
    case code::PartyInvite:
      partyInvite(s, msg);
      return true;
    case code::PartyChanged:
      s.party.applyParty(msg);
      if (s.party.leaderChanged) noticeCode(s, "UIIT_MSG_PARTY_MASTER_SUCCESS");
      return true;
    case code::PartyMemberChanged:
      s.party.applyMemberChanges(msg);
      return true;
    case code::GuildChanged:
      if (s.guild.allianceId == 0) s.guildUnion.clear();
      return true;
    case code::TrijobChanged:
      s.cooldowns.applyTrijob(msg, nowMs);
      if (s.npcServices.rewardGold) applyGoldText(s, *s.npcServices.rewardGold);
      return true;
    case code::PartyMatchChanged:
      s.partyMatch.applyListings(msg);
      if (!s.partyMatch.result.empty() && jr::member(msg, "result")) noticeCode(s, "UIIT_MSG_" + s.partyMatch.result);
      return true;
    case code::PartyMatchJoinRequest:
      s.partyMatch.applyJoinRequest(msg);
      return true;
    case code::NpcTalkChanged:
      npcTalk(s, msg);
      return true;
    case code::DurabilityChanged:
      s.inventory.applyDurability(msg);
      return false;
    case code::FreePvpChanged: {
      std::string result = std::move(s.freePvp.pendingResult);
      s.freePvp.pendingResult.clear();
      if (!result.empty()) noticeCode(s, std::move(result));
      return true;
    }
    case code::CommunityChanged:
      communityChanged(s, msg);
      return true;
    case code::CommunityNotice:
      communityNotice(s, msg);
      return true;
    case code::AcademyChatMessage:
      s.chat.applyAcademyMessage(msg);
      return true;
    case code::QuickSlotsChanged:
      quickSlotsChanged(s, msg);
      return true;
    case code::BuybackState:
      s.shop.applyBuyback(msg);
      return true;
    case code::ItemCooltimeChanged:
      s.cooldowns.applyCooltimes(msg, nowMs);
      return true;
    case code::UniqueTrackerState:
      s.uniques.apply(msg, nowMs);
      return true;
    case code::CharacterSettingsState:
      s.characterSettings.applyState(msg, nowMs);
      return true;
    default:
      // Companion, guild storage, union, war, election, recall, academy,
      // flight, NPC service, crest and voice messages:
      // their models keep no data these messages change yet.
      return true;
  }
}

void onError(GameState& s, std::string_view json, double nowMs) {
  std::optional<Json> msg = Json::parse(json);
  if (!msg) return;
  if (const Json* c = jr::member(*msg, "code"); isText(c)) {
    s.partyMatch.countNotice(c->stringValue);
    if (isCharacterSettingsErrorCode(c->stringValue)) s.characterSettings.onError(c->stringValue, nowMs);
  }
  ++s.quests.errorCount;
  s.statRequests.observe(code::Error, *msg);
  s.learnRequests.observe(code::Error, *msg);
  s.masteryRequests.observe(code::Error, *msg);
}

}  // namespace

uint32_t doubleToU32(double value) {
  if (!(value > -2147483649.0 && value < 4294967296.0)) return 0;
  if (value < 0) return static_cast<uint32_t>(static_cast<int32_t>(value));
  return static_cast<uint32_t>(value);
}

bool isCharacterSettingsErrorCode(std::string_view c) { return c.starts_with("CHARACTER_SETTINGS_"); }
bool isPartyVoiceErrorCode(std::string_view c) { return c.starts_with("PARTY_VOICE_"); }

void noteSentIntent(GameState& s, uint16_t c, const std::string& json, int sequence) {
  if (c != code::LearnSkillIntent && c != code::RaiseMasteryIntent) return;
  std::optional<Json> msg = Json::parse(json);
  if (!msg) return;
  const Json* op = jr::member(*msg, "operationId");
  if (!isText(op)) return;
  if (c == code::LearnSkillIntent)
    s.learnRequests.noteSequence(op->stringValue, sequence);
  else
    s.masteryRequests.noteSequence(op->stringValue, sequence);
}

void GameState::onServerEvent(uint16_t c, std::string_view json, double nowMs) {
  if (c == code::Error) {
    onError(*this, json, nowMs);
    return;
  }
  if (c == code::CombatEvents && json.find("leveled-up") == std::string_view::npos &&
      json.find("pvp-state") == std::string_view::npos)
    return;
  if (!isRouted(c)) return;
  std::optional<Json> msg = Json::parse(json);
  if (!msg) return;
  if (c == code::WorldEntered || c == code::CharacterChanged || c == code::SkillProgressChanged) {
    statRequests.observe(c, *msg);
    learnRequests.observe(c, *msg);
  }
  dispatch(*this, c, *msg, nowMs);
  if (c == code::WorldEntered || c == code::SkillProgressChanged) masteryRequests.observe(c, *msg);
}

}  // namespace vantrel::game
