#include "app/world/synthetic_casters.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "render/actors/actor_renderer.h"
#include "render/effects/fx_director.h"

namespace vantrel_app {

namespace {

constexpr double kTwoPi = 6.283185307179586;
constexpr double kPi = 3.141592653589793;

bool startsWith(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() && text.substr(0, prefix.size()) == prefix;
}

// A uniform draw in [0, 1) from one number of the generator.
double unitDraw(std::mt19937& rng) {
  return static_cast<double>(rng()) / 4294967296.0;
}

}  // namespace

void SyntheticCasters::clear(vantrel::render::ActorRenderer& actors, vantrel::fx::SkillFx* skillFx) {
  for (const SyntheticCaster& caster : casters) {
    if (caster.actorId != 0) actors.removeActor(caster.actorId);
    // A channel left running would outlive its caster.
    if (skillFx != nullptr && !caster.channelledSkill.empty()) skillFx->stopChannel(caster.entityId);
  }
  casters.clear();
  poses.clear();
}

void SyntheticCasters::buildSkillLists(const vantrel::fx::SkillFx& skillFx) {
  std::vector<std::string> candidates;
  for (const auto& [code, presentation] : skillFx.table()) {
    if (code.size() < 9 || !(startsWith(code, "SKILL_CH_") || startsWith(code, "SKILL_EU_"))) continue;
    const bool playsEffect =
        std::any_of(presentation.effects.begin(), presentation.effects.end(),
                    [](const vantrel::fx::SkillEffectEntry& e) { return !e.effect.empty(); });
    if (playsEffect) candidates.push_back(code);
    const bool channelled = std::any_of(
        presentation.actions.begin(), presentation.actions.end(),
        [](const vantrel::fx::SkillActionEntry& a) { return a.code == "ACT_L" && !a.effect.empty(); });
    if (channelled) channelledSkills.push_back(code);
  }
  // std::string orders by unsigned bytes.
  std::sort(candidates.begin(), candidates.end());
  std::sort(channelledSkills.begin(), channelledSkills.end());
  skills.clear();
  std::shuffle(candidates.begin(), candidates.end(), rng);
  skills.assign(candidates.begin(), candidates.begin() + std::min(candidates.size(), kMaxSkills));
  if (channelledSkills.size() > kMaxChannelledSkills) {
    std::shuffle(channelledSkills.begin(), channelledSkills.end(), rng);
    channelledSkills.resize(kMaxChannelledSkills);
  }
}

void SyntheticCasters::spawn(int count, vantrel::render::ActorRenderer& actors, FxDirector& fx, int64_t ownId,
                             float x, float y, float z) {
  clear(actors, &fx.skillFx);
  if (count <= 0) return;
  ownIdAtSpawn = ownId;
  ownX = x;
  ownY = y;
  ownZ = z;
  rng.seed(12345);
  buildSkillLists(fx.skillFx);

  const std::vector<std::string> outfit = {"clothes_01_ba", "clothes_01_la", "clothes_01_fa", "sword_01"};
  casters.reserve(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) {
    const double angle = (i % 3) * 0.3 + i * kTwoPi / count;
    const double r = (i % 4) * 4 + 10;
    SyntheticCaster caster;
    caster.entityId = kFirstEntityId + i;
    caster.x = static_cast<float>(x + std::sin(angle) * r);
    caster.y = y;
    caster.z = static_cast<float>(z + std::cos(angle) * r);
    caster.yaw = static_cast<float>(std::atan2(x - caster.x, z - caster.z));
    caster.actorId = actors.spawnDynamic(kPackage, outfit);
    if (caster.actorId != 0) actors.setTransform(caster.actorId, caster.x, caster.y, caster.z, caster.yaw);
    caster.nextCastAt = 0.2 + 0.05 * i;
    casters.push_back(std::move(caster));
  }
  for (const std::string& code : skills) fx.skillFx.preloadSkill(code);
  for (const std::string& code : channelledSkills) fx.skillFx.preloadSkill(code);
  for (const SyntheticCaster& caster : casters)
    poses[caster.entityId] = vantrel::fx::FxPose{caster.x, caster.y, caster.z, caster.yaw, 18.0f};
  clock = 0.0;
  nextOwnCastAt = 0.5;
  nextChannelToggleAt = 1.0;
}

bool SyntheticCasters::poseOf(int64_t id, vantrel::fx::FxPose& out) const {
  auto it = poses.find(id);
  if (it == poses.end()) return false;
  out = it->second;
  return true;
}

int64_t SyntheticCasters::pickTarget(int64_t avoid) {
  if ((rng() & 3u) == 0 || casters.empty()) return ownIdAtSpawn;
  for (int draw = 0; draw < 6; ++draw) {
    const SyntheticCaster& pick = casters[rng() % casters.size()];
    if (pick.entityId != avoid) return pick.entityId;
  }
  return ownIdAtSpawn;
}

void SyntheticCasters::castRandomSkill(vantrel::fx::SkillFx& skillFx, int64_t attacker, int64_t target) {
  if (skills.empty()) return;
  const std::string& code = skills[rng() % skills.size()];
  skillFx.attackStarted(vantrel::fx::AttackStart{attacker, target, code, {0.35}, 1.1});
  skillFx.hit(vantrel::fx::SkillHit{attacker, target, code, 0.35});
}

void SyntheticCasters::face(SyntheticCaster& caster, float x, float z,
                            vantrel::render::ActorRenderer& actors) {
  if (x == caster.x && z == caster.z) return;
  caster.yaw = std::atan2(x - caster.x, z - caster.z);
  if (caster.actorId != 0) actors.setTransform(caster.actorId, caster.x, caster.y, caster.z, caster.yaw);
  auto pose = poses.find(caster.entityId);
  if (pose != poses.end()) pose->second.yaw = caster.yaw;
}

void SyntheticCasters::step(double dt, vantrel::fx::SkillFx& skillFx, vantrel::render::ActorRenderer& actors,
                            float ownPosX, float ownPosZ) {
  if (casters.empty()) return;
  clock += std::max(dt, 0.0);
  for (SyntheticCaster& caster : casters) {
    if (caster.nextCastAt > clock) continue;
    const int64_t target = pickTarget(caster.entityId);
    vantrel::fx::FxPose at;
    if (target == ownIdAtSpawn)
      face(caster, ownPosX, ownPosZ, actors);
    else if (poseOf(target, at))
      face(caster, at.x, at.z, actors);
    castRandomSkill(skillFx, caster.entityId, target);
    caster.nextCastAt = clock + 0.7 + 0.6 * unitDraw(rng);
  }
  if (clock >= nextOwnCastAt) {
    nextOwnCastAt = clock + 0.9;
    const int64_t target = casters[rng() % casters.size()].entityId;
    castRandomSkill(skillFx, ownIdAtSpawn, target);
  }
  if (clock >= nextChannelToggleAt) {
    nextChannelToggleAt = clock + 1.5;
    SyntheticCaster& caster = casters[rng() % casters.size()];
    if (!caster.channelledSkill.empty()) {
      skillFx.stopChannel(caster.entityId);
      caster.channelledSkill.clear();
    } else if (!channelledSkills.empty()) {
      caster.channelledSkill = channelledSkills[rng() % channelledSkills.size()];
      skillFx.startChannel(caster.entityId, caster.channelledSkill);
    }
  }
}

std::string armourSetKey(std::string_view code) {
  const size_t last = code.rfind('_');
  if (last == std::string_view::npos || last < 3) return {};
  const size_t before = code.rfind('_', last - 1);
  if (before == std::string_view::npos) return {};
  std::string key(code.substr(0, before + 1));
  key.append(code.substr(last));
  return key;
}

void removeActors(std::vector<int>& ids, vantrel::render::ActorRenderer& actors) {
  for (int id : ids) actors.removeActor(id);
  ids.clear();
}

void spawnModelCrowd(std::vector<int>& crowd, int count, vantrel::render::ActorRenderer& actors, float x,
                     float y, float z, float yaw) {
  removeActors(crowd, actors);
  const vantrel::actor::ActorTable* table = actors.actorTable();
  if (table == nullptr || count < 1) return;
  std::mt19937 rng(777);

  using vantrel::actor::ModelRow;
  std::vector<const ModelRow*> players, npcs, others;
  for (const ModelRow& row : table->models()) {
    if (row.package.empty()) continue;
    if (row.race >= 0)
      players.push_back(&row);
    else if (startsWith(row.name, "NPC_"))
      npcs.push_back(&row);
    else
      others.push_back(&row);
  }
  using vantrel::actor::ItemRow;
  std::vector<const ItemRow*> weapons;
  std::map<std::string, std::vector<std::string>> sets;  // by set key, in key order
  for (const ItemRow& item : table->items()) {
    if (item.parts.empty() || item.typeCode[0] != 3 || item.typeCode[1] != 1) continue;
    const uint8_t kind = item.typeCode[2];
    if (kind == 6) {
      weapons.push_back(&item);
    } else if (kind >= 1 && kind <= 3) {
      const std::string key = armourSetKey(item.name);
      if (!key.empty()) sets[key].push_back(item.name);
    }
  }
  const auto draw = [&rng](const std::vector<const ModelRow*>& list) -> const ModelRow* {
    return list.empty() ? nullptr : list[rng() % list.size()];
  };

  const int cols = std::max(6, static_cast<int>(std::ceil(std::sqrt(2.0 * count))));
  for (int i = 0; i < count; ++i) {
    const uint32_t d = rng() % 100;
    const ModelRow* row = nullptr;
    if (d < 40) {
      row = !others.empty() ? draw(others) : !npcs.empty() ? draw(npcs) : draw(players);
    } else if (d < 60) {
      row = !npcs.empty() ? draw(npcs) : draw(players);
    } else {
      row = draw(players);
    }
    if (row == nullptr) continue;

    vantrel::render::ActorSpec spec;
    spec.modelId = static_cast<int32_t>(row->id);
    spec.modelName = row->name;
    if (row->race >= 0) {
      std::string prefix = row->race == 0 ? "ITEM_CH_" : "ITEM_EU_";
      prefix += row->sex == 'w' ? 'W' : 'M';
      prefix += '_';
      std::vector<const std::vector<std::string>*> setChoices;
      for (const auto& [key, pieces] : sets)
        if (startsWith(key, prefix)) setChoices.push_back(&pieces);
      if (!setChoices.empty())
        for (const std::string& piece : *setChoices[rng() % setChoices.size()])
          spec.equipment.push_back(vantrel::render::EquipRequest{0, 0, piece, 0});
      std::vector<const ItemRow*> weaponChoices;
      for (const ItemRow* weapon : weapons)
        if ((weapon->race > 0) == (row->race != 0)) weaponChoices.push_back(weapon);
      if (!weaponChoices.empty())
        spec.equipment.push_back(
            vantrel::render::EquipRequest{0, 0, weaponChoices[rng() % weaponChoices.size()]->name, 0});
      spec.bodyShape = 34;
    }
    const int id = actors.spawn(spec);
    if (id == 0) continue;

    const double lateral = ((i % cols) - (cols - 1) * 0.5) * 7.0;
    const double forward = (i / cols) * 7.0 + 12.0;
    const float px = static_cast<float>(x + std::cos(yaw) * lateral + std::sin(yaw) * forward);
    const float pz = static_cast<float>(z - std::sin(yaw) * lateral + std::cos(yaw) * forward);
    const int spread = static_cast<int>(rng() % 5) - 2;
    actors.setTransform(id, px, y, pz, static_cast<float>(yaw + kPi + spread * 0.4));
    switch (rng() % 10) {
      case 0:
        actors.setPosture(id, 1);
        break;
      case 1:
        actors.setDead(id, true, false, false);
        break;
      case 2:
        actors.setLocomotion(id, 2);
        break;
      case 3:
      case 4:
        actors.setLocomotion(id, 1);
        break;
      default:
        break;
    }
    crowd.push_back(id);
  }
}

}  // namespace vantrel_app
