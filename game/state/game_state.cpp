#include "game/state/game_state.h"

#include <chrono>
#include <optional>

#include "core/json.h"
#include "core/log.h"
#include "core/text.h"
#include "game/data/json_read.h"
#include "game/intents/messages.h"

namespace vantrel::game {

using net::Json;

namespace {

constexpr double kUseBookkeepingMs = 10000;

double steadyMs() {
  using namespace std::chrono;
  return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
}

void pruneOlderThan(std::map<std::string, TimedUse>& uses, double now) {
  for (auto it = uses.begin(); it != uses.end();) {
    it = now - it->second.sentAtMs > kUseBookkeepingMs ? uses.erase(it) : std::next(it);
  }
}

int intMember(const Json& object, const char* key) { return json_read::integer<int>(json_read::member(object, key), -1); }

}  // namespace

double perfCounterMs() { return steadyMs(); }

GameState::GameState() {
  statRequests.clock = steadyMs;
  learnRequests.clock = steadyMs;
  masteryRequests.clock = steadyMs;
  learnRequests.learnState = [this] {
    LearnState state;
    state.level = character.level;
    state.strength = character.strength;
    state.intellect = character.intellect;
    state.skillPoints = skills.skillPoints;
    for (uint32_t id : skills.learnedSkillIds) state.learned += std::to_string(id) + ",";
    for (const auto& [id, masteryLevel] : skills.masteries) {
      state.masteries += std::to_string(id) + "=" + std::to_string(masteryLevel) + ",";
    }
    return state;
  };
  masteryRequests.send = [this](int masteryId, const std::string& operationId) {
    net::proto::RaiseMasteryIntent record;
    record.operationId = operationId;
    record.masteryId = masteryId;
    submitIntent(intents::makeIntent<intents::code::RaiseMasteryIntent>(record));
    return true;
  };
}

void GameState::setCatalog(const GameCatalog* value) {
  catalog = value;
  inventory.catalog = value;
  skills.catalog = value;
  shop.catalog = value;
  skills.skillsStale = true;
}

void GameState::reset() {
  itemOnItem = ItemOnItemSelection{};
  bagSelection = BagSelection{};

  inventory.reset();
  groundDrops.clear();
  skills.reset();
  party.reset();
  partyMatch.reset();
  character.reset();
  ownHwan = OwnHwan{false, 0, 0, ownHwan.changeCounter + 1};
  chat.reset();
  shop.reset();
  storage.reset();
  npcTalk.reset();
  quests.reset();
  companions.reset();
  guild.reset();
  guildUnion.reset();
  guildWar.reset();
  guildElection.reset();
  community.reset();
  cooldowns.reset();
  npcServices.clear();
  guildActivity.reset();
  academy.reset();

  flight.reset();
  freePvp.reset();
  uniques.reset();
  characterSettings.reset();
  notices.clear();

  autoPotion.entries = AutoPotionSettings::defaults();
  ++autoPotion.revision;

  pending.clear();

  statRequests.sends.clear();
  learnRequests.clear();
  masteryRequests.reset();

  ownEntityId = 0;
  ownName.clear();
  level = 1;
}

bool GameState::assignStat(const std::string& stat) {
  if (!statRequests.canRequest(character.statPoints)) return false;
  submitIntent(character.assignStatIntent(stat));
  statRequests.sends.push_back(statRequests.clock ? statRequests.clock() : steadyMs());
  return true;
}

bool GameState::learnSkill(const std::string& skillCode) {
  if (!learnRequests.canLearn(skillCode)) return false;
  Intent intent = learnSkillIntent(skillCode);
  std::string operationId;
  if (auto payload = Json::parse(intent.json)) operationId = net::jsonString(payload->find("operationId"));
  learnRequests.record(skillCode, operationId);
  submitIntent(std::move(intent));
  return true;
}

int GameState::raiseMastery(uint32_t masteryId, int levels, std::function<void()> done) {
  return masteryRequests.raise(static_cast<int>(masteryId), levels, std::move(done));
}

bool GameState::isPotionUsePending(const char* key, double windowMs) const {
  if (!key) return false;
  double now = clockMs();
  for (const auto& [operationId, use] : potionUses) {
    if (use.key == key && now - use.sentAtMs < windowMs) return true;
  }
  return false;
}

void GameState::notePotionUse(const std::string& operationId, int slot) {
  const ItemStack* item = inventory.atSlot(slot);
  if (!item) return;
  std::optional<ItemInfo> info = itemInfoFor(inventory, *item);
  if (!info) return;
  double now = clockMs();
  if (const char* key = potionKindName(info->typeIds.data())) {
    pruneOlderThan(potionUses, now);
    potionUses[operationId] = TimedUse{key, now};
  }
  FortressNotices fortress = fortressItemNotices(info->typeIds);
  if (*fortress.complete) {
    pruneOlderThan(useNotices, now);
    useNotices[operationId] = TimedUse{fortress.complete, now};
  }
}

// True when the intent must not be queued now: refused while the suit is busy,
// or held in jobSuitConfirm until the player accepts the penalty.
bool GameState::holdJobSuitMove(Intent& intent) {
  std::optional<Json> payload = Json::parse(intent.json);
  if (!payload) return false;
  int from = intMember(*payload, "fromSlot");
  int to = intMember(*payload, "toSlot");
  if (from != InventoryModel::kJobSuitSlot && to != InventoryModel::kJobSuitSlot) return false;
  if (npcServices.suitBusy) {
    notices.push_back(GameNotice{"", "", "@job.suitBusy", true});
    return true;
  }
  if (to != InventoryModel::kJobSuitSlot || from < 0) return false;
  const ItemStack* item = inventory.atSlot(from);
  if (!item) return false;
  std::optional<ItemInfo> info = itemInfoFor(inventory, *item);
  if (!info || !isJobSuit(info->typeIds)) return false;
  int suitJob = info->typeIds[3];
  if (!jobsConflict(npcServices.jobType, suitJob)) return false;
  jobSuitConfirm = JobSuitConfirm{suitJob, jobSuitPenalty(character.level), intent.code, std::move(intent.json), true};
  return true;
}

void GameState::submitIntent(Intent intent) {
  // A payload that could not be written is never sent: the server would see
  // "null" and the request would be lost without a word.
  if (intent.json.empty() || intent.json == "null") {
    logPrint(kLogWarn, "game", "intent 0x%04x refused: its payload could not be written", intent.code);
    return;
  }
  switch (intent.code) {
    case intents::code::QuickSlotUpdateIntent: {
      std::optional<Json> payload = Json::parse(intent.json);
      if (payload && payload->type == Json::Type::Object && !payload->contains("autoPotion")) {
        intent = autoPotion.quickSlotIntent(skills.slots);
      }
      break;
    }
    case intents::code::UseItemIntent: {
      std::optional<Json> payload = Json::parse(intent.json);
      if (!payload) break;
      const Json* operationId = payload->find("operationId");
      const Json* slot = payload->find("slot");
      if (operationId && operationId->type == Json::Type::String && slot && slot->isNumber()) {
        notePotionUse(operationId->stringValue, saturatingCast<int>(slot->asDouble()));
      }
      break;
    }
    case intents::code::InventoryMoveIntent:
      if (holdJobSuitMove(intent)) return;
      break;
    default:
      break;
  }
  pending.push_back(std::move(intent));
}

void GameState::appendPending(Intent intent) { pending.push_back(std::move(intent)); }

std::vector<Intent> GameState::takePendingIntents() {
  for (Intent& intent : partyVoice.outbox) pending.push_back(std::move(intent));
  partyVoice.outbox.clear();
  std::vector<Intent> out = std::move(pending);
  pending.clear();
  return out;
}

}  // namespace vantrel::game
