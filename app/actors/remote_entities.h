// The table of the other entities of the world (players, monsters, NPCs, pets
// and transports) built from the server's snapshots. Held by the world scene.
#pragma once

#include <cmath>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "app/session/world_feed.h"
#include "core/text.h"

namespace vantrel::render {
class ActorRenderer;
}

namespace vantrel_app {

// A region-local position in scene coordinates (world_entry_rules.h).
void scenePositionOf(uint32_t regionId, int originX, int originZ, double& x, double& z);

class RemoteEntities {
 public:
  // What the scene reads of an entity.
  struct Info {
    int64_t id = 0;
    std::string kind;  // "player", "mob", "npc", "pet", "transport", ...
    std::string name;
    bool dead = false;
    uint32_t refId = 0;  // the model reference id
    std::string codeName;
    std::string guildName;
    bool stallOpen = false;             // the entity has a stall open
    bool present = true;                // listed and in sight
    double x = 0, z = 0;                // local to the own character's region
    int64_t ownerId = 0;                // the owning character of a pet, transport or companion, 0 for none
    std::vector<std::string> statuses;  // the running status names
    std::map<std::string, std::string> debuffs;  // debuff name -> its effect
    double hp = NAN;                             // the hit points last reported, NaN when unknown
    double maxHp = 0;
    uint32_t regionId = 0;  // the region of the position (region-local x, z)
    // What the world labels read of a character (players) or a pet.
    double guildId = 0;
    int freePvp = 0;  // free battle team 1..5
    int jobType = 0;  // 1..3 while a job suit is worn
    int pkState = 0;  // 1 and 2: player killer
    bool marked = false;
    std::string title;
    int charScale = 2;  // character scale 0..4
    bool transformed = false;
    std::string mountCode;  // the model a transformed or riding player shows
    double mp = NAN, maxMp = 0;
    // A job suit change running over the local clock (ms).
    bool jobSuitRunning = false;
    bool jobSuitOn = false;
    double jobSuitStartMs = 0, jobSuitDurationMs = 0;
    bool riding = false;        // a player on a transport
    std::string transportCode;  // the ridden transport's code name
    int64_t transportId = 0;    // the ridden transport's entity, 0 none
    double y = 0;               // height of the position
    double heading = 0;         // facing, radians
    int structState = 0;        // state flags of a siege structure
  };

  // ---- Hooks of the world scene (installed at every world entry) ----
  // Plays a named effect with a four-value parameter; its handle, 0 none.
  std::function<uint32_t(const std::string& name, float, float, float, float, bool)> playFx;
  std::function<void(uint32_t handle)> stopFx;
  // A snapshot updated an entity.
  std::function<void(int64_t id, const vantrel::net::proto::ActorSnapshot& snapshot)> onSnapshot;
  // An entity left the table.
  std::function<void(int64_t id)> onRemoved;
  // An entity was resurrected or a queued entity was dropped.
  std::function<void(int64_t id)> onRevived;
  // The name stored for an NPC code; empty when none.
  std::function<std::string(const std::string& code)> npcName;
  // An entity's model code changed (every time: the scene keeps its own
  // first-sight set); whether a code shows its seasonal model.
  std::function<void(const std::string& code)> onModelCode;
  std::function<bool(const std::string& code)> useSeasonModel;
  // Whether a point is near enough the screen for its motion to matter.
  std::function<bool(double x, double y, double z)> isOnScreen;
  // Plays an attack clip through the effect director; true when it played.
  std::function<bool(int64_t id, const std::string& clip)> fxPlayClip;

  // A fresh start on an actor renderer around an origin region, for an own
  // entity and a server tick rate.
  void restart(vantrel::render::ActorRenderer* renderer, int originRegionX, int originRegionZ, int64_t own,
               double rate) {
    clear();
    actorRenderer = renderer;
    originX = originRegionX;
    originZ = originRegionZ;
    ownId = own;
    tickRate = rate;
    ++restarts;
  }
  // Takes the entities of a snapshot (the own entity is not one of them);
  // a full snapshot replaces the table.
  void pushSnapshot(const SnapshotMsg& snapshot) {
    std::map<int64_t, Info> before;
    if (snapshot.full) before.swap(entities);
    for (const vantrel::net::proto::ActorSnapshot& actor : snapshot.actors) {
      const auto id = static_cast<int64_t>(actor.entityId);
      if (id == ownId) continue;
      auto kept = before.find(id);
      if (kept != before.end()) {
        entities[id] = std::move(kept->second);
        before.erase(kept);
      }
      Info& info = entities[id];
      info.id = id;
      if (actor.actorType) info.kind = *actor.actorType;
      if (actor.codeName && *actor.codeName != info.codeName) {
        info.codeName = *actor.codeName;
        if (onModelCode) onModelCode(info.codeName);
      }
      if (actor.charName) info.name = *actor.charName;
      if (actor.refCharId) info.refId = static_cast<uint32_t>(*actor.refCharId);
      info.regionId = static_cast<uint32_t>(actor.regionId);
      info.x = actor.x;
      info.y = actor.y;
      info.z = actor.z;
      info.heading = actor.heading;
      if (actor.structState) info.structState = vantrel::saturatingCast<int>(*actor.structState);
      if (actor.hp) {
        info.hp = *actor.hp;
        info.dead = *actor.hp <= 0.0;
      }
      if (onSnapshot) onSnapshot(id, actor);
    }
    // Entities a full snapshot no longer lists left the table too.
    for (const auto& [id, info] : before)
      if (onRemoved) onRemoved(id);
    for (const EntityRemoval& removal : snapshot.removals) {
      const auto id = static_cast<int64_t>(removal.entityId);
      if (entities.erase(id) != 0 && onRemoved) onRemoved(id);
    }
    ++snapshotsTaken;
  }
  void forEach(const std::function<void(const Info&)>& visit) const {
    for (const auto& [id, info] : entities) visit(info);
  }
  // The hit points shown for an entity; NaN when unknown or negative.
  double shownHp(int64_t id) const {
    const Info* info = find(id);
    return info && info->hp >= 0.0 ? info->hp : NAN;
  }
  // The transport the entity rides, 0 when none.
  int64_t transportOf(int64_t id) const {
    const Info* info = find(id);
    return info != nullptr && info->riding ? info->transportId : 0;
  }

  // ---- What the combat wiring asks of the table ----
  // The shown hit points of a listed entity (0 or below: dead).
  void setHp(int64_t id, double hp) {
    auto it = entities.find(id);
    if (it == entities.end()) return;
    it->second.hp = hp;
    it->second.dead = hp <= 0.0;
  }
  // The entity plays its attack clip (recorded until the actor presenters
  // animate it).
  void playAttackClip(int64_t id) { attackClips.push_back(id); }
  // Turns an entity towards a scene point.
  void faceTowards(int64_t id, double x, double z) {
    auto it = entities.find(id);
    if (it == entities.end()) return;
    double ex = it->second.x, ez = it->second.z;
    toScene(it->second.regionId, ex, ez);
    if (std::hypot(x - ex, z - ez) >= 0.001) it->second.heading = std::atan2(x - ex, z - ez);
  }
  // Where an entity stands at time t in scene coordinates; false when unknown.
  bool positionAt(int64_t id, double /*t*/, double& x, double& z) const {
    const Info* info = find(id);
    if (info == nullptr) return false;
    x = info->x;
    z = info->z;
    toScene(info->regionId, x, z);
    return true;
  }
  // The motion sample of an entity at time t: its scene position and whether
  // it moves; false when unknown.
  bool motionSample(int64_t id, double t, double& x, double& y, double& z, bool& moving) const {
    if (!positionAt(id, t, x, z)) return false;
    y = find(id)->y;
    moving = false;
    return true;
  }
  double guildIdOf(int64_t id) const {
    const Info* info = find(id);
    return info ? info->guildId : 0.0;
  }
  // A region-local position in scene coordinates (instanced regions, bit 15,
  // are already scene coordinates).
  void toScene(uint32_t region, double& x, double& z) const {
    scenePositionOf(region, originX, originZ, x, z);
  }
  std::vector<int64_t> attackClips;

  // ---- The combat batch fan-out ----
  // The table defers an event or a death it cannot present yet; the scene
  // keeps them until its next replay.
  std::function<void(const CombatEvt& event, double tick)> deferCombatEvent;
  std::function<void(double id)> deferDeath;
  // A released combat batch. Until the actor presenters are in, the table
  // takes the hit points the events report and the deaths and revivals.
  void applyCombat(const CombatBatch& batch) {
    using namespace vantrel::game::combat_type;
    for (const CombatEvt& e : batch.events) {
      const auto id = saturatingId(e.entityId);
      if ((e.type == hit || e.type == statusDamaged) && e.hp >= 0.0) setHp(id, e.hp);
      if (e.type == died) setHp(id, 0.0);
      if (e.type == respawned || e.type == resurrected) {
        auto it = entities.find(id);
        if (it != entities.end()) it->second.dead = false;
      }
    }
    ++combatBatches;
  }
  int combatBatches = 0;
  // The attack each attacker's actor is showing, by attacker (the actor
  // presenters fill it).
  std::map<int64_t, double> shownAttacks;
  // 1 when the attacker's actor shows the event's attack, -1 when it shows
  // one and the event names none, 0 otherwise.
  int presentedAttack(const CombatEvt& event) const {
    auto it = shownAttacks.find(saturatingId(event.attackerId));
    if (it == shownAttacks.end()) return 0;
    if (event.attackId < 0) return -1;
    return it->second == event.attackId ? 1 : 0;
  }
  // Whether the attacker's actor already plays this very attack.
  bool playsAttack(const CombatEvt& event) const { return presentedAttack(event) == 1; }
  // Whether the own character is shown as a monster (a transformation).
  bool isPlayerAsMob() const { return ownShownAsMob; }
  bool ownShownAsMob = false;
  static int64_t saturatingId(double id) { return vantrel::saturatingCast<int64_t>(id); }

  // Drops every entity and its actor.
  void clear() {
    actors.clear();
    entities.clear();
  }
  // The entity of an id; null when none is known.
  const Info* find(int64_t id) const {
    auto it = entities.find(id);
    return it == entities.end() ? nullptr : &it->second;
  }

  // Calls fn with every listed entity, in id order.
  template <typename Fn>
  void forEach(Fn&& fn) const {
    for (const auto& entry : entities) fn(entry.second);
  }

  // The actor that shows the entity, 0 when none.
  int actorIdOf(int64_t id) const {
    auto it = actors.find(id);
    return it == actors.end() ? 0 : it->second;
  }

  // The hit box of an entity's actor: its local corners and the world
  // transform (column-major 4x4), and the hit capsules (body and mount, end
  // points in world space, and whether they follow the bones). The actor
  // step keeps them; an entity without an actor has neither.
  struct HitBox {
    float min[3] = {0, 0, 0};
    float max[3] = {0, 0, 0};
    float transform[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  };
  struct Capsule {
    float a[3] = {0, 0, 0};
    float b[3] = {0, 0, 0};
    float radius = 0;
  };
  struct HitCapsules {
    std::vector<Capsule> body;
    std::vector<Capsule> mount;
    bool followsBones = false;
  };
  bool hitBox(int64_t id, HitBox& out) const {
    auto it = boxes.find(id);
    if (it == boxes.end()) return false;
    out = it->second;
    return true;
  }
  bool hitCapsules(int64_t id, HitCapsules& out) const {
    auto it = capsules.find(id);
    if (it == capsules.end()) return false;
    out = it->second;
    return true;
  }
  // How many listed entities are of a kind.
  int countOfKind(const std::string& kind) const {
    int n = 0;
    for (const auto& entry : entities) n += entry.second.kind == kind ? 1 : 0;
    return n;
  }
  std::map<int64_t, HitBox> boxes;
  std::map<int64_t, HitCapsules> capsules;

  std::map<int64_t, int> actors;  // entity id -> actor id
  std::map<int64_t, Info> entities;
  vantrel::render::ActorRenderer* actorRenderer = nullptr;
  int originX = 0;
  int originZ = 0;
  int64_t ownId = 0;
  double tickRate = 20.0;
  int restarts = 0;
  int snapshotsTaken = 0;
};

}  // namespace vantrel_app
