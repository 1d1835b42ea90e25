#include "app/world/world_entry_rules.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>

#include "core/text.h"
#include "game/items/inventory_model.h"

namespace vantrel_app {

namespace {

using vantrel::net::Json;

bool startsWith(const std::string& text, std::string_view prefix) {
  return text.size() >= prefix.size() && text.compare(0, prefix.size(), prefix) == 0;
}

// The leading decimal number of a text as atof reads it (0 for none).
double leadingNumber(std::string_view text) {
  size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  if (i < text.size() && text[i] == '+') ++i;
  double value = 0.0;
  auto result = std::from_chars(text.data() + i, text.data() + text.size(), value);
  return result.ec == std::errc() ? value : 0.0;
}

// The leading decimal integer of a field as atoi reads it (0 for none).
int64_t leadingInteger(std::string_view text) {
  size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t' || text[i] == '\r' || text[i] == '\n')) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  int64_t value = 0;
  while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
    if (value < (INT64_MAX - 9) / 10) value = value * 10 + (text[i] - '0');
    ++i;
  }
  return negative ? -value : value;
}

}  // namespace

// ---- Notice gate ----

bool noticePageWanted(int kind, int phase, int loginState, bool acknowledged) {
  if (phase > 1) return false;
  if (kind == 1 || kind == 2) return true;
  return kind == 3 && phase == 1 && loginState == LoginFlow::Idle && !acknowledged;
}

bool noticeUpdateButtonShown(int kind, const std::string& address) {
  return kind == 1 && startsWith(address, "https://");
}

bool noticeAddressOpenable(const std::string& address) {
  return address.size() >= 8 && startsWith(address, "https://");
}

// ---- Characters ----

const LoginFlow::Character* resumeCharacter(const LoginFlow::Snapshot& snapshot) {
  const LoginFlow::Character* firstLive = nullptr;
  for (const LoginFlow::Character& c : snapshot.characters) {
    if (c.deletePending) continue;
    if (c.characterId == snapshot.resumeCharacterId) return &c;
    if (!firstLive) firstLive = &c;
  }
  return firstLive;
}

size_t autoCharacterIndex(const std::vector<LoginFlow::Character>& roster, const std::string& name) {
  size_t chosen = 0;
  if (name.empty()) return chosen;
  for (size_t i = 0; i < roster.size(); ++i)
    if (roster[i].name == name && !roster[i].deletePending) chosen = i;
  return chosen;
}

std::optional<Json> autoCreateFields(const std::vector<LoginFlow::ClassOption>& classes,
                                     double steadySeconds) {
  auto found = std::find_if(classes.begin(), classes.end(),
                            [](const LoginFlow::ClassOption& c) { return c.race == 0; });
  if (found == classes.end()) return std::nullopt;
  const int64_t seconds = vantrel::saturatingCast<int64_t>(std::floor(steadySeconds));
  Json fields = Json::object();
  fields.set("name", "Nat" + std::to_string(((seconds % 10000) + 10000) % 10000));
  fields.set("refCharId", 1907);
  fields.set("charScale", 34);
  fields.set("protector", found->protectors.empty() ? std::string() : found->protectors.front());
  fields.set("weapon", found->weapons.empty() ? std::string() : found->weapons.front());
  fields.set("classId", found->id);
  return fields;
}

// ---- Connection progress ----

float connectProgressOf(const ConnectProgressInputs& in) {
  float base = 0.05f;
  if (in.status.find("socket open") != std::string::npos)
    base = 0.35f;
  else if (in.status.find("entering world") != std::string::npos)
    base = 0.52f;
  else if (in.status == "in world")
    base = 0.68f;
  if (in.transfer) base = 0.08f;
  if (!((in.inWorldPhase || in.transfer) && in.worldLoaded)) return base;

  const double c = in.downloadTotal == 0
                       ? 0.0
                       : static_cast<double>(in.downloadDone) / static_cast<double>(in.downloadTotal);
  double e = 1.0;
  bool settled = true;
  if (in.regionsNeeded > 0) {
    e = std::min(1.0, (in.regionsInFlight * c * 0.95 + in.regionsLoaded) / in.regionsNeeded);
    settled = in.regionsLoaded >= in.regionsNeeded && in.regionsInFlight == 0;
  }
  const double cDone = in.areaComplete ? 1.0 : c;
  if (!in.transfer) return static_cast<float>(settled ? 0.98 + 0.01 * cDone : 0.68 + 0.3 * e);
  return static_cast<float>(settled ? 0.84 + 0.1 * cDone : 0.08 + 0.72 * e);
}

void AwaitedGroups::note(const std::string& group, int64_t missingBytes, bool loadingShown) {
  if (!loadingShown) {
    groups.clear();
    progressCounter = 0;
    return;
  }
  groups.emplace(group, missingBytes);
}

void AwaitedGroups::bytes(const std::function<int64_t(const std::string&)>& missingNow, uint64_t& done,
                          uint64_t& total) const {
  done = 0;
  total = 0;
  for (const auto& [name, recorded] : groups) {
    const int64_t m = std::max<int64_t>(recorded, 0);
    total += static_cast<uint64_t>(m);
    const int64_t now = std::max<int64_t>(missingNow(name), 0);
    done += static_cast<uint64_t>(m - std::min(now, m));
  }
}

// ---- Loading screen take-down ----

void LoadingTakedown::reset() {
  readySince = 0.0;
  hideStart = 0.0;
  frames = 0;
  cap_.clear();
  capped_ = false;
}

LoadingTakedown::Step LoadingTakedown::step(const LoadingInputs& in) {
  const double elapsed = in.now - in.connectStartedAt;
  const bool progressing = in.now - in.lastProgressAt < 8.0 && elapsed < 240.0;
  // Once the take-down began it runs to the end.
  if (readySince <= 0.0) {
    if (in.transfer) {
      if (elapsed < 40.0 || progressing) return Step::Waiting;
      capped_ = true;
      cap_ = "hold_cap_40s";
    } else if (!in.ready) {
      if (!(elapsed > 25.0 && !progressing)) return Step::Waiting;
      capped_ = true;
      cap_ = "area_cap_25s";
    } else {
      capped_ = false;
      cap_.clear();
    }
    readySince = in.now;
    frames = 0;
    return Step::ShowFull;
  }
  if (hideStart <= 0.0) {
    ++frames;
    const double held = in.now - readySince;
    if (!((frames >= 2 && held >= 0.06) || held >= 2.0)) return Step::Holding;
    hideStart = in.now;
    return Step::FadeStarted;
  }
  if (in.now - hideStart < 0.29) return Step::Fading;
  hideStart = 0.0;
  readySince = 0.0;
  frames = 0;
  return Step::Hidden;
}

// ---- World entry and regions ----

void scenePositionOf(uint32_t regionId, int originX, int originZ, double& x, double& z) {
  if (regionId & kCaveBit) return;
  x += (static_cast<int>(regionId & 0xFF) - originX) * kRegionSize;
  z += (static_cast<int>((regionId >> 8) & 0xFF) - originZ) * kRegionSize;
}

double dayPhaseOfServerMs(double ms) {
  if (!std::isfinite(ms)) return 0.5;
  constexpr double kDay = 1800000.0;
  return std::fmod(std::fmod(ms, kDay) + kDay, kDay) / kDay;
}

std::optional<double> dayPhaseOverride(const std::string& text) {
  if (text.empty()) return std::nullopt;
  const double value = leadingNumber(text);
  return std::clamp(std::isfinite(value) ? value : 0.0, 0.0, 1.0);
}

std::string startMessageText(const std::string& text) {
  std::string out;
  bool pendingSpace = false;
  for (size_t i = 0; i < text.size(); ++i) {
    const char ch = text[i];
    bool space = ch == '\n' || ch == '\r' || ch == '\t' || ch == ' ';
    if (ch == '\\' && i + 1 < text.size() && text[i + 1] == 'n') {
      space = true;
      ++i;
    }
    if (space) {
      pendingSpace = !out.empty();
      continue;
    }
    if (pendingSpace) out += ' ';
    pendingSpace = false;
    out += ch;
  }
  return out;
}

// ---- Channel feed ----

std::vector<ChannelFeedRow> channelFeedRows(const std::vector<LoginFlow::Channel>& channels) {
  std::vector<ChannelFeedRow> rows;
  for (const LoginFlow::Channel& c : channels) {
    if (c.channelId < 1 || c.channelId > 16) continue;
    if (std::any_of(rows.begin(), rows.end(), [&](const ChannelFeedRow& r) { return r.id == c.channelId; }))
      continue;
    rows.push_back({c.channelId, c.load, c.status});
  }
  std::stable_sort(rows.begin(), rows.end());
  return rows;
}

std::string channelLockReason(const std::string& sessionLock, bool eventRunning) {
  std::string reason = sessionLock;
  if (reason.empty() && eventRunning) reason = "CHANNEL_SWITCH_EVENT";
  if (reason != "CHANNEL_SWITCH_EVENT" && reason != "CHANNEL_SWITCH_INSTANCE") reason.clear();
  return reason;
}

// ---- End of a session ----

SessionEndAction sessionEndAction(const std::string& reason, const std::string& message, bool devLogin,
                                  bool uiUp, bool& clientTooOld) {
  SessionEndAction action;
  if (reason.find("APK_UPDATE_REQUIRED") != std::string::npos) clientTooOld = true;
  if (reason == "CLIENT_UPDATE_REQUIRED" && !clientTooOld) {
    action.textKey = uiUp ? "update.required" : "";
    return action;
  }
  if (devLogin || !message.empty()) {
    action.kind = SessionEndAction::LeaveWorld;
    action.errorNotice = !devLogin && uiUp;
    return action;
  }
  if (uiUp && !clientTooOld)
    action.textKey = reason.find("ACCOUNT_ALREADY_CONNECTED") != std::string::npos
                         ? "ui.UIO_MSG_ERROR_OVERLAP"
                         : "ui.UIO_MSG_ERROR_SEVER_CONNECT";
  return action;
}

// ---- Own entry of a snapshot ----

bool absentFieldClears(bool masked, uint16_t mask, uint16_t groupBits, bool slowOmitted) {
  return masked ? (mask & groupBits) != 0 : !slowOmitted;
}

int streamerBadge(const std::string* word) {
  if (!word) return 0;
  static const char* const kWords[] = {"twitch", "tiktok", "kick", "youtube", "supporter"};
  for (int i = 0; i < 5; ++i)
    if (*word == kWords[i]) return i + 1;
  return 0;
}

double ownMotionSpeed(const std::string& word, const double* walk, const double* run, bool riding,
                      bool doubleSpeed) {
  const double k = !riding && doubleSpeed ? 2.0 : 1.0;
  if (word == "run") return run && *run > 0.0 ? *run : 50.0 * k;
  if (word == "walk") return walk && *walk > 0.0 ? *walk : 16.0 * k;
  return 0.0;
}

// ---- Combat frame ----

namespace {

constexpr int kWeaponSlot = 6;
constexpr int kShieldSlot = 7;

bool typedAs(const vantrel::game::ItemStack& item, uint8_t a, uint8_t b, uint8_t c) {
  return item.typeIds && (*item.typeIds)[0] == a && (*item.typeIds)[1] == b && (*item.typeIds)[2] == c;
}

}  // namespace

std::string weaponProblem(const vantrel::game::InventoryModel& inventory) {
  const vantrel::game::ItemStack* weapon = inventory.atSlot(kWeaponSlot);
  if (!weapon) return {};
  if (weapon->data && weapon->durabilityMax && *weapon->durabilityMax > 0.0 && *weapon->data <= 0.0)
    return "BROKEN_WEAPON";
  if (!typedAs(*weapon, 3, 1, 6)) return {};
  int kind = 0;
  if ((*weapon->typeIds)[3] == 6) kind = 1;   // a bow needs arrows
  if ((*weapon->typeIds)[3] == 12) kind = 2;  // a crossbow needs bolts
  if (kind == 0) return {};
  auto isAmmo = [&](const vantrel::game::ItemStack& item) {
    if (item.quantity <= 0) return false;
    return !item.typeIds || (typedAs(item, 3, 3, 4) && (*item.typeIds)[3] == kind);
  };
  for (const vantrel::game::ItemStack& item : inventory.items)
    if ((item.slot == kShieldSlot || item.slot >= vantrel::game::InventoryModel::kFirstBagSlot) &&
        isAmmo(item))
      return {};
  return kind == 2 ? "NO_BOLTS" : "NO_AMMO";
}

// ---- Monster skill table ----

void readMonsterSkills(std::string_view text, MonsterSkillTable& table) {
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view line = text.substr(start, end - start);
    start = end + 1;
    const size_t tab = line.find('\t');
    if (tab == std::string_view::npos) continue;
    std::vector<uint32_t> ids;
    std::string_view rest = line.substr(tab + 1);
    // A line that ends right after its TAB lists no skills.
    while (!rest.empty() || !ids.empty()) {
      const size_t comma = rest.find(',');
      ids.push_back(static_cast<uint32_t>(leadingInteger(rest.substr(0, comma))));
      if (comma == std::string_view::npos) break;
      rest.remove_prefix(comma + 1);
    }
    table[std::string(line.substr(0, tab))] = std::move(ids);
  }
}

// ---- World-map players ----

std::vector<MapPlayerMarker> parseMapPlayers(const Json* players, int ownEntityId, double regionSize) {
  std::vector<MapPlayerMarker> markers;
  if (!players || players->type != Json::Type::Array) return markers;
  for (const Json& entry : players->arrayValue) {
    const Json* id = entry.find("entityId");
    const Json* region = entry.find("regionId");
    const Json* x = entry.find("x");
    const Json* z = entry.find("z");
    if (!id || !region || !x || !z || !id->isNumber() || !region->isNumber() || !x->isNumber() ||
        !z->isNumber())
      continue;
    MapPlayerMarker marker;
    marker.entityId = vantrel::saturatingCast<int32_t>(id->asDouble());
    if (marker.entityId == ownEntityId) continue;
    marker.name = jsonString(entry.find("charName"));
    marker.bot = jsonString(entry.find("principalType")) == "bot";
    marker.regionId = vantrel::saturatingCast<int32_t>(region->asDouble());
    const bool cave = (marker.regionId & static_cast<int32_t>(kCaveBit)) != 0;
    const double rx = cave ? 128.0 : (marker.regionId & 0xFF);
    const double rz = cave ? 128.0 : ((marker.regionId >> 8) & 0xFF);
    marker.mapX = x->asDouble() / regionSize + rx;
    marker.mapZ = z->asDouble() / regionSize + rz;
    markers.push_back(std::move(marker));
  }
  return markers;
}

void MapPlayerTracker::onMessage(const std::string& json, int ownEntityId, double regionSize) {
  const std::optional<Json> doc = Json::parse(json);
  if (!doc || doc->type != Json::Type::Object) return;
  const double tick = Json::numberOr(doc->find("serverTick"), 0.0);
  const Json* deltaValue = doc->find("delta");
  const bool delta = deltaValue && deltaValue->type == Json::Type::Bool && deltaValue->boolValue;
  if (batchOpen_ && tick != batchTick_) {
    receiving_.clear();
    batchOpen_ = false;
  }
  if (!delta) {
    batchOpen_ = true;
    batchTick_ = tick;
    for (MapPlayerMarker& m : parseMapPlayers(doc->find("players"), ownEntityId, regionSize))
      receiving_.push_back(std::move(m));
    const Json* more = doc->find("more");
    if (more && more->type == Json::Type::Bool && more->boolValue) return;
    published_ = std::move(receiving_);
    receiving_.clear();
    haveFull_ = true;
    batchOpen_ = false;
    if (publish) publish(published_);
    return;
  }
  if (!haveFull_) return;
  if (const Json* removed = doc->find("removed"); removed && removed->type == Json::Type::Array) {
    for (const Json& value : removed->arrayValue) {
      double number = value.isNumber() ? value.asDouble() : 0.0;
      if (!(number >= -2147483649.0 && number <= 4294967296.0)) number = 0.0;
      const int32_t id = static_cast<int32_t>(static_cast<int64_t>(number));
      published_.erase(std::remove_if(published_.begin(), published_.end(),
                                      [&](const MapPlayerMarker& m) { return m.entityId == id; }),
                       published_.end());
    }
  }
  for (MapPlayerMarker& m : parseMapPlayers(doc->find("players"), ownEntityId, regionSize)) {
    auto same = std::find_if(published_.begin(), published_.end(),
                             [&](const MapPlayerMarker& p) { return p.entityId == m.entityId; });
    if (same != published_.end())
      *same = std::move(m);
    else
      published_.push_back(std::move(m));
  }
  if (publish) publish(published_);
}

// ---- Item-use sounds ----

void SoundFeed::noteDropSent(const std::string& operationId) {
  if (pendingDrops.size() > 64) pendingDrops.clear();
  if (!operationId.empty()) pendingDrops.insert(operationId);
}

void SoundFeed::onServerMessage(int opcode, const std::string& json) {
  constexpr int kInventoryChanged = 0x8031;
  constexpr int kDurabilityChanged = 0x8081;
  if (opcode != kInventoryChanged && opcode != kDurabilityChanged) return;
  const std::optional<Json> doc = Json::parse(json);
  if (!doc || doc->type != Json::Type::Object) return;
  auto finite = [&](const char* key) {
    const Json* v = doc->find(key);
    return v && v->isNumber() && std::isfinite(v->asDouble());
  };
  if (opcode == kInventoryChanged) {
    const bool applied = jsonString(doc->find("result")) == "applied";
    if (applied && finite("hp") && finite("mp") && cue) cue("SND_POTION", "-");
    const Json* op = doc->find("operationId");
    if (op && op->type == Json::Type::String) {
      auto found = pendingDrops.find(op->stringValue);
      if (found != pendingDrops.end()) {
        pendingDrops.erase(found);
        if (applied && playerCue) playerCue("PLAYER", "SND_THROW");
      }
    }
    return;
  }
  const Json* slot = doc->find("slot");
  const Json* remaining = doc->find("remaining");
  if (!slot || !remaining || !slot->isNumber() || !remaining->isNumber() || !inventory) return;
  const vantrel::game::InventoryModel* model = inventory();
  if (!model) return;
  const vantrel::game::ItemStack* item = model->atSlot(vantrel::saturatingCast<int>(slot->asDouble()));
  if (!item || !item->data || !(*item->data < remaining->asDouble())) return;
  if (cue) cue(*item->data <= 0.0 ? "SND_REVIVE" : "SND_REPAIR", "-");
}

}  // namespace vantrel_app
