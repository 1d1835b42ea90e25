#include "game/model/events/gate_rules.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string_view>

#include "core/text.h"
#include "game/text/formatting.h"

namespace vantrel::game {

namespace {

constexpr std::array<const char*, 7> kTownGateCodes = {"GATE_CH", "GATE_WC", "GATE_KT", "GATE_EU",
                                                       "GATE_CA", "GATE_SD1", "GATE_SD2"};

constexpr const char* kMerchantHunterTempleGate = "GATE_TEMPLE_MERCHANT_HUNTER_GATE";
constexpr const char* kThiefTempleGate = "GATE_TEMPLE_THIEF_GATE";
constexpr const char* kStoreGateNpc = "STORE_EU_GATE";

constexpr DungeonPortal kDungeonPortals[] = {
    {"GATE_DUNGEON_DH_IN", 0x6A93, 1615.3, 474.7, 49.2, 17, kPortalEffectA},
    {"GATE_DUNGEON_DH_OUT", 0x8001, 1134.5, 0.0, -863.5, 17, kPortalEffectA},
    {"GATE_JINSI_01x01_12", 0x8007, 0.7, 223.8, 6595.6, 10, kPortalEffectB},
    {"GATE_JINSI_02x01_03", 0x8006, -10350.8, -0.1, 5596.9, 17, kPortalEffectA},
    {"GATE_JINSI_02x01_09", 0x8006, -13792.2, -0.1, 5596.9, 17, kPortalEffectA},
    {"GATE_JINSI_02x02_03", 0x8006, -3741.5, 0.0, 5592.8, 17, kPortalEffectA},
    {"GATE_JINSI_02x02_09", 0x8006, -8377.2, 0.0, 5590.7, 17, kPortalEffectA},
    {"GATE_JINSI_02x03_09", 0x8006, -1746.0, -0.1, 5596.9, 17, kPortalEffectA},
    {"GATE_JINSI_02x04_03", 0x8006, 7927.6, -0.1, 5596.9, 17, kPortalEffectA},
    {"GATE_JINSI_02x05_03", 0x8006, 13844.3, -0.1, 5596.9, 17, kPortalEffectA},
    {"GATE_JINSI_02x05_06", 0x8006, 12124.5, -0.1, 3912.1, 17, kPortalEffectA},
    {"GATE_JINSI_02x05_09", 0x8006, 10380.0, -0.1, 5596.9, 17, kPortalEffectA},
    {"GATE_JINSI_02x06_09", 0x8006, 10379.0, -0.1, -21.2, 17, kPortalEffectA},
    {"GATE_JINSI_02x06_12", 0x8006, 12123.8, -0.1, 1752.0, 17, kPortalEffectA},
    {"GATE_JINSI_02x07_03", 0x8006, 7926.6, -0.1, -21.2, 17, kPortalEffectA},
    {"GATE_JINSI_02x07_09", 0x8006, 4462.2, -0.1, -21.2, 17, kPortalEffectA},
    {"GATE_JINSI_02x08_03", 0x8006, 2315.4, 0.0, -25.3, 17, kPortalEffectA},
    {"GATE_JINSI_02x08_09", 0x8006, -2320.3, 0.0, -27.5, 17, kPortalEffectA},
    {"GATE_JINSI_02x09_03", 0x8006, -4340.5, -0.1, -21.2, 17, kPortalEffectA},
    {"GATE_JINSI_02x09_09", 0x8006, -7804.9, -0.1, -21.2, 17, kPortalEffectA},
    {"GATE_JINSI_02x10_03", 0x8006, -10351.8, -0.1, -21.2, 17, kPortalEffectA},
    {"GATE_JINSI_02x10_06", 0x8006, -12071.7, -0.1, -1706.0, 17, kPortalEffectA},
    {"GATE_JINSI_02x11_03", 0x8006, -9752.8, 0.0, -5819.1, 17, kPortalEffectA},
    {"GATE_JINSI_02x11_12", 0x8006, -12071.7, 0.0, -3498.9, 17, kPortalEffectA},
    {"GATE_JINSI_02x12_03", 0x8006, -4339.5, -0.1, -5815.0, 17, kPortalEffectA},
    {"GATE_JINSI_02x12_09", 0x8006, -7803.9, -0.1, -5815.0, 17, kPortalEffectA},
    {"GATE_JINSI_02x13_03-2", 0x8006, 1692.2, -0.1, -5883.3, 17, kPortalEffectA},
    {"GATE_JINSI_02x13_09-1", 0x8006, -1694.2, -0.1, -5883.3, 17, kPortalEffectA},
    {"GATE_JINSI_02x13_09-2", 0x8006, -1694.2, -0.1, -5738.3, 17, kPortalEffectA},
    {"GATE_JINSI_02x14_03", 0x8006, 7927.6, -0.1, -5815.0, 17, kPortalEffectA},
    {"GATE_JINSI_02x14_09", 0x8006, 4463.2, -0.1, -5815.0, 17, kPortalEffectA},
    {"GATE_JINSI_02x15_03", 0x8006, 14442.4, 0.0, -5819.1, 17, kPortalEffectA},
    {"GATE_JINSI_02x15_09", 0x8006, 9806.6, 0.0, -5821.2, 17, kPortalEffectA},
    {"GATE_JINSI_02x16_03", 0x8006, 19826.5, -0.1, -5815.0, 17, kPortalEffectA},
    {"GATE_JINSI_02x16_09", 0x8006, 16362.4, -0.1, -5815.0, 17, kPortalEffectA},
    {"GATE_JINSI_02x20_09", 0x8006, 16362.5, -0.1, 5596.9, 17, kPortalEffectA},
    {"GATE_JINSI_03x01", 0x8005, 287.3, 72.6, 200.8, 17, kPortalEffectA},
    {"GATE_JINSI_03x02", 0x8005, 19412.9, 549.8, 15667.0, 17, kPortalEffectA},
    {"GATE_JINSI_03x03", 0x8005, 15720.3, 549.8, -19221.1, 17, kPortalEffectA},
    {"GATE_JINSI_03x04", 0x8005, -19368.6, 584.1, -16035.3, 17, kPortalEffectA},
    {"GATE_JINSI_03x05", 0x8005, -15574.4, 549.8, 20054.8, 17, kPortalEffectA},
    {"GATE_JINSI_04x02", 0x8004, 18607.7, -78.6, 14352.5, 10, kPortalEffectB},
    {"GATE_JINSI_04x03", 0x8004, 15476.6, -107.1, -20119.9, 10, kPortalEffectB},
    {"GATE_JINSI_04x04", 0x8004, -18188.2, -107.0, -14343.7, 10, kPortalEffectB},
    {"GATE_JINSI_04x05", 0x8004, -15057.0, -78.5, 20128.9, 10, kPortalEffectB},
    {"GATE_JINSI_IN", 0x8007, 0.0, 54.9, -3434.5, 10, kPortalEffectB},
    {"GATE_JINSI_OUT", 0x66AC, 962.4, 150.4, 1844.2, 17, kPortalEffectA},
    {"GATE_TEMPLE_MERCHANT_HUNTER_GATE", 0x8010, -4590.7, 58.0, -3190.3, 17, kPortalEffectA},
    {"GATE_TEMPLE_THIEF_GATE", 0x8010, 4947.1, 54.9, 4150.5, 10, kPortalEffectB},
};

// Region ids: the low 16 bits name the region; bit 15 marks a cave.
int32_t low16(int32_t region) { return static_cast<int32_t>(static_cast<uint32_t>(region) & 0xFFFFu); }

bool passesAreaTest(int32_t region, int32_t areaRegion) {
  const int32_t low = low16(region);
  if (((low & 0x8000) != 0) != (areaRegion != 0)) return false;
  return areaRegion == 0 || low == low16(areaRegion);
}

// A radius that is not finite or not above 0 counts as 0.
double usableRadius(double r) { return std::isfinite(r) && r > 0 ? r : 0; }

bool finite(double v) { return std::isfinite(v); }

// A JSON integer or number truncated toward zero; -1 when missing, of another
// type, negative or not finite.
int32_t readCount(const net::Json* value) {
  if (!value || !value->isNumber()) return -1;
  if (value->type == net::Json::Type::Int) {
    if (value->intValue < 0) return -1;
    return static_cast<int32_t>(std::min<int64_t>(value->intValue, INT32_MAX));
  }
  const double d = value->doubleValue;
  if (!std::isfinite(d) || d < 0) return -1;
  return saturatingCast<int32_t>(std::trunc(d));
}

}  // namespace

bool isTownGateCode(const std::string& code) {
  return std::find(kTownGateCodes.begin(), kTownGateCodes.end(), std::string_view(code)) != kTownGateCodes.end();
}

bool isThiefDenGateCode(const std::string& code) { return code == "GATE_TD"; }

std::vector<GateDestination> gateDestinations(const TeleportGates& gates, const TeleportPoint& point,
                                              const GateLabelFn& labelOf, const GateAcceptFn& accept) {
  std::vector<GateDestination> out;
  if (isThiefDenGateCode(point.code)) {
    GateDestination back;
    back.sourceName = pointName(point);
    back.toResurrectPoint = true;
    out.push_back(std::move(back));
    return out;
  }
  for (const TeleportLink& link : gates.links) {
    if (link.from != pointName(point)) continue;
    const TeleportPoint* dest = gates.find(link.to);
    if (!dest) continue;
    if (accept && !accept(*dest)) continue;
    GateDestination d;
    d.gate = dest;
    d.sourceName = pointName(point);
    d.sourceCode = point.code;
    d.fee = link.cost;
    d.minLevel = link.levelMin;
    d.maxLevel = link.levelMax;
    if (labelOf) d.label = labelOf(*dest);
    if (d.label.empty()) d.label = pointDisplayName(*dest).empty() ? dest->code : pointDisplayName(*dest);
    out.push_back(std::move(d));
  }
  return out;
}

bool isPharaohTombGate(const TeleportPoint& point) {
  return point.code == "GATE_CUSTOM_PHARAOH_TOMB" || point.code == "GATE_CUSTOM_PHARAOH_TOMB_THIEF";
}

void filterPharaohTombDestinations(std::vector<GateDestination>& destinations, const TeleportPoint& point, int job) {
  filterPharaohTombDestinations(destinations, point, job, PharaohTombRules{});
}

void filterPharaohTombDestinations(std::vector<GateDestination>& destinations, const TeleportPoint& point, int job,
                                   const PharaohTombRules& rules) {
  if (!isPharaohTombGate(point)) return;
  const bool merchantJob = job == 1 || job == 3;
  const bool noJobWithoutSuit = rules.received && job <= 0 && !rules.jobSuitRequired;
  std::vector<GateDestination> kept;
  for (GateDestination& d : destinations) {
    if (!d.gate) continue;
    bool keep = false;
    if (d.gate->code == kMerchantHunterTempleGate) keep = merchantJob || noJobWithoutSuit;
    if (d.gate->code == kThiefTempleGate) keep = job == 2 || noJobWithoutSuit;
    if (!keep) continue;
    if (rules.received) {
      d.minLevel = rules.minLevel;
      d.plainLabel = job > 0;
    } else {
      d.plainLabel = true;
    }
    kept.push_back(std::move(d));
  }
  destinations = std::move(kept);
}

std::string pharaohEntranceErrorKey(int job) {
  return job > 0 ? "UIIT_MSG_EGYPT_SHRINE_ENTRANCE_CONDITION_ERROR_02"
                 : "UIIT_MSG_EGYPT_SHRINE_ENTRANCE_CONDITION_ERROR_03";
}

bool isOutsideLevelRange(int level, int minLevel, int maxLevel) {
  return (minLevel > 0 && level < minLevel) || (maxLevel > 0 && level > maxLevel);
}

std::string fillGateMessage(const std::string& templ, const std::string& text, int64_t amount) {
  std::string out = templ;
  if (out.size() >= 2) {
    const size_t at = out.find("%s");
    if (at != std::string::npos) out.replace(at, 2, text);
  }
  if (out.size() >= 2) {
    const size_t at = out.find("%d");
    if (at != std::string::npos) out.replace(at, 2, formatThousands(amount > 0 ? static_cast<uint64_t>(amount) : 0));
  }
  return out;
}

bool isTownGate(const TeleportPoint& point) { return isTownGateCode(point.code); }

int isCaveRegion(int32_t regionId) { return (static_cast<uint32_t>(regionId) >> 15) & 1u; }

const DungeonPortal* findDungeonPortal(const std::string& code) {
  if (code.empty()) return nullptr;
  for (const DungeonPortal& row : kDungeonPortals)
    if (code == row.code) return &row;
  return nullptr;
}

std::vector<GateTarget> gateTargets(const TeleportGates& gates, int32_t areaRegion, const GateToWorldFn& toWorld) {
  std::vector<GateTarget> out;
  auto convert = [&](int32_t region, double lx, double lz, double& wx, double& wz) {
    wx = lx;
    wz = lz;
    if (toWorld) toWorld(region, lx, lz, wx, wz);
  };

  // Gate keepers, in stored order.
  for (const GateSpawn& spawn : gates.gateObjects) {
    const TeleportPoint* served = nullptr;
    for (const TeleportPoint& p : gates.points) {
      if (pointSpawnName(p) == spawnName(spawn)) {
        served = &p;
        break;
      }
    }
    if (!served || spawn.regionId == 0 || !passesAreaTest(spawn.regionId, areaRegion)) continue;
    GateTarget t;
    t.gate = served;
    t.label = spawn.label;
    convert(spawn.regionId, spawn.x, spawn.z, t.x, t.z);
    t.y = spawn.y;
    t.isNpcGate = true;
    t.spawn = spawn;
    out.push_back(std::move(t));
  }

  // Free-standing points.
  for (const TeleportPoint& p : gates.points) {
    const std::string& keeper = pointSpawnName(p);
    if (!keeper.empty() && keeper != "0") continue;
    if (p.x == 0 && p.y == 0 && p.z == 0) continue;
    if (!passesAreaTest(p.regionId, areaRegion)) continue;
    const TeleportLink* first = nullptr;
    for (const TeleportLink& link : gates.links) {
      if (link.from == pointName(p)) {
        first = &link;
        break;
      }
    }
    if (!first) continue;
    const DungeonPortal* row = findDungeonPortal(p.code);
    const TeleportPoint* firstDest = gates.find(first->to);
    GateTarget t;
    t.gate = &p;
    if (firstDest) t.label = pointDisplayName(*firstDest).empty() ? firstDest->code : pointDisplayName(*firstDest);
    if (areaRegion != 0) {
      if (row && low16(row->regionId) == areaRegion) {
        convert(p.regionId, row->x, row->z, t.x, t.z);
        t.y = row->y;
      } else {
        convert(p.regionId, p.x, p.z, t.x, t.z);
        t.y = p.y;
      }
      t.isPortal = true;
    } else if (row && !isCaveRegion(row->regionId)) {
      convert(row->regionId, row->x, row->z, t.x, t.z);
      t.y = row->y;
      t.isPortal = true;
    } else {
      convert(p.regionId, p.x, p.z, t.x, t.z);
      t.y = p.y;
      t.isPortal = row != nullptr || (firstDest && isCaveRegion(firstDest->regionId));
    }
    out.push_back(std::move(t));
  }
  return out;
}

std::optional<PortalReach> dungeonPortalReach(const std::string& code) {
  const char* effect = nullptr;
  if (code == "GATE_DUNGEON_DH_OUT") {
    effect = kPortalEffectA;
  } else if (const DungeonPortal* row = findDungeonPortal(code)) {
    effect = row->effect;
  }
  if (effect && std::string_view(effect) == kPortalEffectA) return PortalReach{17.0, 16.0};
  return std::nullopt;
}

double triggerRadius(const GateTarget& target) {
  const std::string code = target.gate ? target.gate->code : std::string();
  if (target.isPortal) {
    if (const DungeonPortal* row = findDungeonPortal(code)) return row->radius;
    if (const auto reach = dungeonPortalReach(code)) return reach->reach;
  }
  const double r = target.gate && target.gate->radius > 0 ? target.gate->radius : 30.0;
  if (target.isPortal) return std::max(r / 3.0, 25.0);
  if (target.isNpcGate && spawnNpcCode(target.spawn) == kStoreGateNpc) return std::max(262.0, r);
  return r;
}

bool isWalkInTarget(const GateTarget& target) {
  if (!target.gate) return false;
  if (target.isPortal) return true;
  return target.isNpcGate && target.gate->radius > 0 && target.gate->radius <= 10;
}

const GateTarget* nearestTargetInReach(const GatePlayer& player, const std::vector<GateTarget>& targets,
                                       const std::string& rememberedName) {
  const GateTarget* best = nullptr;
  double bestD2 = 0;
  for (const GateTarget& t : targets) {
    if (!t.gate) continue;
    const double bonus = pointName(*t.gate) == rememberedName ? 40.0 : 0.0;
    const double dx = player.x - t.x, dz = player.z - t.z;
    const double d2 = dx * dx + dz * dz;
    const bool heightsKnown = player.hasHeight && t.hasHeight && finite(player.y) && finite(t.y);
    const double dy = player.y - t.y;
    bool inReach;
    std::optional<PortalReach> reach;
    if (t.isPortal) reach = dungeonPortalReach(t.gate->code);
    if (reach) {
      const double r = reach->reach + bonus;
      inReach = d2 <= r * r && (!heightsKnown || (dy >= -5 && dy <= reach->rise));
    } else {
      const double r = triggerRadius(t) + bonus;
      inReach = d2 <= r * r;
      if (inReach && t.isPortal && findDungeonPortal(t.gate->code) && heightsKnown && (dy < -40 || dy > 40))
        inReach = false;
    }
    if (!inReach) continue;
    if (!best || d2 < bestD2) {
      best = &t;
      bestD2 = d2;
    }
  }
  return best;
}

void GateEntryTracker::blockHere() {
  blocked = true;
  blockStartSet = false;
  blockStartX = blockStartZ = 0;
}

const GateTarget* GateEntryTracker::step(const GatePlayer* player, bool pause, bool block,
                                         const std::vector<GateTarget>* targets) {
  if (!player || !targets) {
    name.clear();
    blockHere();
    hasLast = false;
    return nullptr;
  }
  if (block) {
    blockHere();
    hasLast = false;
    return nullptr;
  }
  if (pause) {
    hasLast = false;
    return nullptr;
  }
  if (hasLast) {
    const double dx = player->x - lastX, dz = player->z - lastZ;
    if (dx * dx + dz * dz > 200.0 * 200.0) blockHere();
  }
  hasLast = true;
  lastX = player->x;
  lastZ = player->z;

  const GateTarget* hit = nearestTargetInReach(*player, *targets, name);
  const std::string now = hit ? pointName(*hit->gate) : std::string();
  if (blocked) {
    if (!blockStartSet) {
      blockStartSet = true;
      blockStartX = player->x;
      blockStartZ = player->z;
    }
    name = now;
    const double dx = player->x - blockStartX, dz = player->z - blockStartZ;
    if (dx * dx + dz * dz > 1.0 && !hit) {
      blocked = false;
      blockStartSet = false;
      blockStartX = blockStartZ = 0;
    }
    return nullptr;
  }
  if (now == name) return nullptr;
  name = now;
  return hit;
}

void GateEntryTracker::reset() {
  name.clear();
  blocked = true;
  blockStartSet = false;
  blockStartX = blockStartZ = 0;
  hasLast = false;
}

InteractionRanges interactionRanges(const GateSpawn* spawn) {
  InteractionRanges r;
  if (!spawn) return r;
  const double nearR = usableRadius(spawnNearRadius(*spawn));
  const double farR = usableRadius(spawnFarRadius(*spawn));
  if (spawnNpcCode(*spawn) == kStoreGateNpc) {
    r.nearRange = std::max(237.0, nearR);
    r.farRange = std::max(308.0, farR);
    r.isStoreGate = true;
  } else {
    r.nearRange = std::max(40.0, nearR);
    r.farRange = std::max(3.0 * r.nearRange, farR);
  }
  return r;
}

double interactionKeepRange(const GateSpawn* spawn) {
  if (spawn && std::isfinite(spawnNearRadius(*spawn)) && spawnNearRadius(*spawn) > 0)
    return spawnNearRadius(*spawn) + 280.0;
  return 280.0;
}

std::optional<GroundPoint> approachPoint(double fromX, double fromZ, double targetX, double targetZ, double reach,
                                         double standOff) {
  if (!(reach > 0)) reach = 30;
  const double dx = fromX - targetX, dz = fromZ - targetZ;
  const double dist = std::sqrt(dx * dx + dz * dz);
  if (dist <= reach) return std::nullopt;
  const double step = standOff > 0 ? std::min(reach, standOff) : reach / 2;
  return GroundPoint{targetX + dx / dist * step, targetZ + dz / dist * step};
}

bool readJobCaveStatus(const net::Json& message, JobCaveStatus& out) {
  if (!(message.type == net::Json::Type::Object)) return false;
  const net::Json* counts = message.find("counts");
  const net::Json* jobs = message.find("jobs");
  if (counts && counts->type != net::Json::Type::Object) counts = nullptr;
  if (jobs && jobs->type != net::Json::Type::Object) jobs = nullptr;
  const int32_t thief = readCount(counts ? counts->find("thief") : nullptr);
  const int32_t merchant = readCount(counts ? counts->find("merchant") : nullptr);
  const int32_t traders = readCount(jobs ? jobs->find("trader") : nullptr);
  const int32_t hunters = readCount(jobs ? jobs->find("hunter") : nullptr);
  const int32_t thieves = readCount(jobs ? jobs->find("thief") : nullptr);
  if (thief < 0 || merchant < 0 || traders < 0 || hunters < 0 || thieves < 0) return false;

  JobCaveStatus s;
  s.thiefCount = thief;
  s.merchantCount = merchant;
  s.traders = traders;
  s.hunters = hunters;
  s.thieves = thieves;
  const net::Json* side = message.find("partySide");
  if (side && side->type == net::Json::Type::String) {
    if (side->stringValue == "thief") s.partySide = 1;
    if (side->stringValue == "merchant") s.partySide = 2;
  }
  const int32_t channel = readCount(message.find("channel"));
  s.channel = channel < 1 ? 0 : channel;
  const int32_t margin = readCount(message.find("margin"));
  s.margin = margin < 1 ? 5 : margin;
  const int32_t partyMargin = readCount(message.find("partyMargin"));
  s.partyMargin = partyMargin < 1 ? 8 : partyMargin;
  const net::Json* rent = message.find("rentOpen");
  s.rentOpen = !(rent && rent->type == net::Json::Type::Bool && !rent->boolValue);
  out = s;
  return true;
}

}  // namespace vantrel::game
