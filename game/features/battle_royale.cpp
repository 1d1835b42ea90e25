#include "game/features/battle_royale.h"

#include <utility>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace vantrel::game {

namespace {

constexpr double kCentreX = 242880.0;
constexpr double kCentreZ = 173760.0;
constexpr double kFirstRadius = 16349.0;  // ceil(hypot(10560, 12480))
constexpr double kSmallestRadius = 30.0;
constexpr uint32_t kDefaultSeed = 1831565813u;
constexpr double kRegionUnits = 1920.0;

// The arena's regions: per region row, inclusive column ranges.
struct ArenaRow {
  int z;
  int from;
  int to;
};
constexpr ArenaRow kArena[] = {
    {84, 124, 128}, {85, 121, 131}, {86, 121, 131}, {87, 121, 131}, {88, 121, 131},
    {89, 122, 131}, {90, 122, 131}, {91, 122, 131}, {92, 121, 131}, {93, 121, 131},
    {94, 121, 121}, {94, 123, 131}, {95, 126, 131}, {96, 130, 131},
};

uint32_t nextDraw(uint32_t& s) {
  s ^= s << 13;
  s ^= s >> 17;
  s ^= s << 5;
  return s;
}

double numberOr(const net::Json* object, const char* key, double fallback) {
  const net::Json* v = object ? object->find(key) : nullptr;
  return v && v->isNumber() ? v->asDouble() : fallback;
}

int64_t integerOr(const net::Json* object, const char* key, int64_t fallback) {
  const net::Json* v = object ? object->find(key) : nullptr;
  return v && v->isNumber() ? v->asInt64() : fallback;
}

bool boolOr(const net::Json* object, const char* key, bool fallback) {
  const net::Json* v = object ? object->find(key) : nullptr;
  return v && v->type == net::Json::Type::Bool ? v->boolValue : fallback;
}

std::string textOf(const net::Json* object, const char* key) {
  const net::Json* v = object ? object->find(key) : nullptr;
  return v && v->type == net::Json::Type::String ? v->stringValue : std::string();
}

const net::Json* objectAt(const net::Json& object, const char* key) {
  const net::Json* v = object.find(key);
  return v && v->type == net::Json::Type::Object ? v : nullptr;
}

// A whole number as an unsigned 32-bit value: negative numbers wrap through
// a signed 32-bit value; numbers out of both ranges read as 0.
uint32_t unsigned32(double value) {
  if (!std::isfinite(value)) return 0;
  const double whole = std::trunc(value);
  if (!(whole > -2147483649.0) || !(whole < 4294967296.0)) return 0;
  if (whole < 0.0) return static_cast<uint32_t>(static_cast<int32_t>(whole));
  return static_cast<uint32_t>(whole);
}

}  // namespace

bool ZoneCircle::isOutside(double px, double pz) const {
  return std::hypot(px - x, pz - z) > radius;
}

const std::vector<BattleRoyalePhase>& defaultBattleRoyalePhases() {
  static const std::vector<BattleRoyalePhase> phases = {
      {120, 240, 120, 0.72}, {100, 180, 100, 0.54}, {80, 150, 90, 0.4}, {60, 120, 80, 0.3},
      {45, 100, 70, 0.22},   {35, 90, 60, 0.15},    {25, 75, 50, 0.1},  {18, 60, 40, 0.06},
      {12, 45, 35, 0.03},    {8, 30, 30, 0.004},
  };
  return phases;
}

bool isInBattleRoyaleArena(double x, double z) {
  const double fx = std::floor(x / kRegionUnits);
  const double fz = std::floor(z / kRegionUnits);
  if (!(fx >= 0.0 && fx <= 255.0 && fz >= 0.0 && fz <= 255.0)) return false;
  const int rx = static_cast<int>(fx);
  const int rz = static_cast<int>(fz);
  for (const ArenaRow& row : kArena)
    if (row.z == rz && rx >= row.from && rx <= row.to) return true;
  return false;
}

std::vector<ZoneCircle> zoneCircles(int32_t seed, const std::vector<BattleRoyalePhase>& phases) {
  std::vector<ZoneCircle> out;
  out.reserve(phases.size());
  uint32_t s = seed == 0 ? kDefaultSeed : static_cast<uint32_t>(seed);
  double cx = kCentreX;
  double cz = kCentreZ;
  double previous = kFirstRadius;
  for (const BattleRoyalePhase& phase : phases) {
    const double r = std::max(std::floor(kFirstRadius * phase.radiusFraction + 0.5), kSmallestRadius);
    const double m = std::max(previous - r, 0.0);
    for (int attempt = 0; attempt < 64; ++attempt) {
      const double u1 = nextDraw(s);
      const double u2 = nextDraw(s);
      const double a = u1 * 0x1p-32 * std::numbers::pi * 2.0;
      const double d = std::sqrt(u2 * 0x1p-32) * m;
      const double x = std::floor(d * std::cos(a) + cx + 0.5);
      const double z = std::floor(d * std::sin(a) + cz + 0.5);
      if (isInBattleRoyaleArena(x, z)) {
        cx = x;
        cz = z;
        break;
      }
    }
    out.push_back(ZoneCircle{cx, cz, r});
    previous = r;
  }
  return out;
}

std::string BattleRoyaleModel::applyState(const net::Json& document, double localNowMs) {
  if (document.type != net::Json::Type::Object) return {};
  const bool wasReceived = received;
  const bool wasOpen = open;
  const bool wasRegistered = registered;

  received = true;
  enabled = boolOr(&document, "enabled", false);
  open = boolOr(&document, "open", false);
  registered = boolOr(&document, "registered", false);
  const net::Json* serverNow = document.find("serverNow");
  clockOffsetMs = serverNow && serverNow->isNumber() ? serverNow->asDouble() - localNowMs : 0.0;

  phases.clear();
  if (const net::Json* rules = objectAt(document, "rules")) {
    const net::Json* list = rules->find("phases");
    if (list && list->type == net::Json::Type::Array) {
      for (const net::Json& p : list->arrayValue) {
        const net::Json* o = p.type == net::Json::Type::Object ? &p : nullptr;
        phases.push_back(BattleRoyalePhase{numberOr(o, "deathSeconds", 0), numberOr(o, "waitSeconds", 0),
                                           numberOr(o, "shrinkSeconds", 0),
                                           numberOr(o, "radiusFraction", 0)});
      }
    }
  }
  if (phases.empty()) phases = defaultBattleRoyalePhases();

  orb.reset();
  if (const net::Json* o = objectAt(document, "orb")) {
    Orb next;
    next.lootEntityId = integerOr(o, "lootEntityId", 0);
    const net::Json* items = o->find("items");
    if (items && items->type == net::Json::Type::Array) next.itemCount = items->arrayValue.size();
    orb = next;
  }

  match.reset();
  if (const net::Json* m = objectAt(document, "match")) {
    Match next;
    next.phase = textOf(m, "phase");
    next.seed = integerOr(m, "seed", 0);
    next.fightAt = numberOr(m, "fightAt", -1.0);
    if (const net::Json* me = objectAt(*m, "me")) {
      Me own;
      own.alive = boolOr(me, "alive", true);
      own.spectating = unsigned32(numberOr(me, "spectating", 0.0));
      next.me = own;
    }
    match = next;
  }

  if (!match) {
    circles.clear();
    circlesValid = false;
  } else {
    const auto seed = static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(match->seed)));
    if (!circlesValid || seed != cachedSeed) {
      circles = zoneCircles(seed, phases);
      cachedSeed = seed;
      circlesValid = true;
    }
  }
  if (!orb) handledOrbId = 0;
  ++revision;

  state = document;
  stateTimeMs = localNowMs;
  matchRunning = match.has_value();
  ++statesApplied;

  if (wasReceived && !match && wasOpen && open && wasRegistered != registered)
    return registered ? "You registered for Battle Royale."
                      : "Your Battle Royale registration was cancelled.";
  return {};
}

ZoneState BattleRoyaleModel::zoneAt(double serverMs) const {
  ZoneState z;
  if (!match || match->phase != "fight" || circles.empty() || !(match->fightAt > 0.0)) return z;
  const size_t n = std::min(circles.size(), phases.size());
  if (n == 0) return z;
  z.valid = true;
  double e = std::max(serverMs - match->fightAt, 0.0);
  ZoneCircle current{kCentreX, kCentreZ, kFirstRadius};
  for (size_t i = 0; i < n; ++i) {
    const ZoneCircle& target = circles[i];
    z.phaseNumber = static_cast<int32_t>(i + 1);
    z.targetX = target.x;
    z.targetZ = target.z;
    z.targetRadius = target.radius;
    const double w = phases[i].waitSeconds * 1000.0;
    if (w > e) {
      z.shrinking = false;
      z.x = current.x;
      z.z = current.z;
      z.radius = current.radius;
      z.remainingMs = w - e;
      return z;
    }
    e -= w;
    const double s = phases[i].shrinkSeconds * 1000.0;
    if (s > e) {
      const double t = e / s;
      z.shrinking = true;
      z.x = current.x + (target.x - current.x) * t;
      z.z = current.z + (target.z - current.z) * t;
      z.radius = current.radius + (target.radius - current.radius) * t;
      z.remainingMs = s - e;
      return z;
    }
    e -= s;
    current = target;
  }
  z.phaseNumber = static_cast<int32_t>(n);
  z.shrinking = false;
  z.x = z.targetX = current.x;
  z.z = z.targetZ = current.z;
  z.radius = z.targetRadius = current.radius;
  z.remainingMs = 0.0;
  return z;
}

const BattleRoyaleModel::Orb* BattleRoyaleModel::openOrb() const {
  if (!match || !orb || orb->itemCount == 0 || orb->lootEntityId == handledOrbId) return nullptr;
  return &*orb;
}

void BattleRoyaleModel::markOrbHandled() {
  if (!orb) return;
  handledOrbId = orb->lootEntityId;
  ++revision;
}

void BattleRoyaleModel::resetHandledOrb() {
  handledOrbId = 0;
  ++revision;
}

std::string battleRoyaleMessage(const std::string& code) {
  static const std::pair<const char*, const char*> kTexts[] = {
      {"BATTLE_ROYALE_REGISTRATION_CLOSED", "Battle Royale registration is closed."},
      {"BATTLE_ROYALE_ALREADY_REGISTERED", "You are already registered for Battle Royale."},
      {"BATTLE_ROYALE_NE_UL_REQUIRED", "Talk to Event Ne-Ul in any town to register for Battle Royale."},
      {"BATTLE_ROYALE_PARTY", "Leave your party to register for Battle Royale."},
      {"BATTLE_ROYALE_BUSY", "You cannot register now (mount, trade, stall, cape or another event)."},
      {"BATTLE_ROYALE_NOT_ENOUGH_PLAYERS", "Not enough players registered: Battle Royale did not start."},
      {"BATTLE_ROYALE_FULL", "Battle Royale is full: you were not taken into this match."},
      {"BATTLE_ROYALE_ACTION_LOCKED", "You cannot do that in Battle Royale."},
      {"BATTLE_ROYALE_ORB_NOT_YOURS", "This loot belongs to another player for now."},
      {"BATTLE_ROYALE_ORB_TOO_FAR", "Move closer to the loot."},
      {"BATTLE_ROYALE_ORB_GONE", "This loot is gone."},
      {"BATTLE_ROYALE_STEALTH_LOCKED", "Stealth and invisibility cannot be used in Battle Royale."},
      {"BATTLE_ROYALE_PVP_LOCKED", "PvP mode cannot be changed in Battle Royale."},
      {"BATTLE_ROYALE_LEAVE_FAILED", "You cannot return to town now. Try again."},
      {"BATTLE_ROYALE_ORB_OPENED", ""},
  };
  for (const auto& [key, text] : kTexts)
    if (code == key) return text;
  return "Battle Royale registration is unavailable. Try again.";
}

}  // namespace vantrel::game
