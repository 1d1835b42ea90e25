// The world labels: every frame in the world the scene lays out the names,
// guild lines, bars, chat bubbles, quest marks, ground items and countdowns
// over the 3D view and hands the list to the UI's label layer.
#include <algorithm>
#include <cmath>
#include <optional>

#include "app/world/world_label_rules.h"
#include "app/world/world_scene.h"
#include "core/log.h"
#include "game/data/resurrection.h"
#include "game/social/chat_links.h"

namespace vantrel_app {

namespace {

constexpr uint32_t kPartyGreen = 0x62F5B1;
constexpr const char* kLabelTag = "VantrelWorld";

double groundDistance(double ax, double az, double bx, double bz) {
  return std::hypot(ax - bx, az - bz);
}

}  // namespace

float WorldScene::modelLabelHeight(const std::string& code, float scale) {
  if (!worldGpuReady || !modelHeights.present) return -1.0f;
  float height = modelHeights.modelHeightByCode(code);
  if (!(height > 0.0f)) height = 2.0f;
  return 10.0f * height * (scale > 0.0f ? scale : 1.0f);
}

float WorldScene::nameplateHeight(int64_t id, const std::string& code, int charScale, double now) {
  const float factor = characterScaleFactor(charScale);
  float target = 20.0f * factor;
  if (worldGpuReady) {
    const std::string modelCode = code.rfind("CHAR_", 0) == 0 ? code : std::string();
    float height = modelHeights.modelHeightByCode(modelCode);
    if (!(height > 0.0f)) height = 2.0f;
    target = 10.0f * height * factor;
  }
  return smoothLabelHeight(uint64_t(id), target, now);
}

float WorldScene::npcLabelHeight(int64_t id, const std::string& code, double now) {
  const int size = modelHeights.sizeByCode(code);
  const float scale = size != 0 ? float(size) / 100.0f : 1.0f;
  float target = modelLabelHeight(code, scale);
  if (target < 0.0f) target = scale * 25.0f;
  return smoothLabelHeight(uint64_t(id) ^ (uint64_t(1) << 62), target, now) + 5.0f;
}

float WorldScene::ownPetLabelHeight(int64_t id, const std::string& code, float scale, float fallback,
                                    double now) {
  const float height = modelLabelHeight(code, scale);
  return smoothLabelHeight(uint64_t(id), height >= 0.0f ? height : fallback, now);
}

int WorldScene::fortressAt(double x, double z) {
  if (!inWorld || phase != WorldPhase::InWorld || inCave) return 0;
  const int column = int(std::floor(x / 1920.0)) + lastRegionX;
  const int row = int(std::floor(z / 1920.0)) + lastRegionZ;
  if (column < 0 || column >= 256 || row < 0 || row >= 128) return 0;
  return vantrel::game::fortressAtRegion(column | (row << 8));
}

int WorldScene::ownFortress() {
  return fortressAt(localPlayer.x, localPlayer.z);
}

vantrel::game::FortressWarSides WorldScene::fortressWarSides() {
  vantrel::game::FortressWarSides sides;
  // The fortress rows carry no owner guild ids yet: no owner marks.
  const int fortress = ownFortress();
  if (fortress != 0) {
    sides.active = true;
    sides.ownGuildId = gameState.guild.hasGuild ? double(gameState.guild.guildId) : 0.0;
    for (int32_t id : gameState.guildUnion.guilds) sides.unionGuildIds.push_back(double(id));
    if (const std::vector<double>* defenders = worldFlows.fortressWar.defenderGuildIds(fortress))
      sides.defenderGuildIds = *defenders;
  }
  return sides;
}

double WorldScene::serverSeconds() {
  return tickRate > 0.0 ? session.serverTick() / tickRate : 0.0;
}

double WorldScene::labelGround(double x, double z) {
  const float ground = groundHeight(float(x), float(z));
  return ground > -1000.0f ? double(ground) : localPlayer.y;
}

bool WorldScene::inOwnParty(int64_t id, const std::string& name) const {
  for (const auto& member : gameState.party.members)
    if (int64_t(member.entityId) == id && id != 0) return true;
  for (const auto& member : gameState.party.members)
    if (member.entityId < 0 && !name.empty() && member.name == name) return true;
  return false;
}

float WorldScene::actorScale(int actorId) {
  const vantrel::render::ActorInstance* actor = actorId != 0 ? actorRenderer.actor(actorId) : nullptr;
  return actor != nullptr && actor->scale > 0.0f ? actor->scale : 1.0f;
}

bool WorldScene::isFortressMonster(const RemoteEntities::Info& info) {
  const HudRecord* record = hudBridge.tables.byRefId(info.refId);
  if (record == nullptr) record = hudBridge.tables.byCode(info.codeName);
  return record != nullptr && record->typeIds[0] == 1 && record->typeIds[1] == 2 && record->typeIds[2] == 4;
}

uint32_t WorldScene::remotePlayerColour(const RemoteEntities::Info& info, bool inParty) {
  PlayerColourInputs in;
  in.name = info.name;
  in.inParty = inParty;
  in.matchRelation = worldFlows.battleMatch.active
                         ? worldFlows.battleMatch.relationTo(uint32_t(info.id), uint32_t(ownId))
                         : 0;
  in.freePvp = info.freePvp;
  in.ownFreePvp = int(ownFreePvpTeam);
  in.jobType = info.jobType;
  in.ownJobType = int(ownJobType);
  in.marked = info.marked;
  in.fortressColour = int(fortressWarSides().nameColor(info.guildId, inParty));
  in.pkState = info.pkState;
  in.guildName = info.guildName;
  return playerNameColour(in);
}

void WorldScene::pushEntityLabel(LabelPass& pass, const EntityLabelArgs& args, double x, double y, double z,
                                 float height) {
  if (heldHideHides(args.id)) return;
  // Inside a cave the walls hide what stands behind them: monsters, NPCs,
  // pets and transports lose their label, players all but their title.
  bool occluded = args.occluded;
  if (inCave && caveNavLoaded && args.id != ownId) {
    const float from[3] = {float(localPlayer.x), float(localPlayer.y), float(localPlayer.z)};
    const float to[3] = {float(x), float(y), float(z)};
    if (caveNav.segmentBlocked(from, to)) {
      if (args.labelKind != 1) return;
      occluded = true;
    }
  }
  // Riding and transformed characters move with a smoothed model: their
  // labels follow the smoothed position so they do not shake against it.
  if (args.smoothed) {
    const LabelMotionFilter::Position p =
        labelFilter.filter(uint64_t(args.id), {float(x), float(y), float(z)});
    x = p.x;
    y = p.y;
    z = p.z;
  }
  const float raised[3] = {float(x), float(y + height + 2.0), float(z)};
  float sx = 0.0f, sy = 0.0f;
  if (!projectToScreen(lastCamera.view, lastCamera.projection, lastCamera.width, lastCamera.height, raised[0],
                       raised[1], raised[2], sx, sy))
    return;
  // The PvP emblem of a player of a free battle team, sized by its height on
  // the screen.
  int emblem = 0;
  if (args.labelKind == 1) {
    if (args.id == ownId) {
      const int team = int(ownFreePvpTeam);
      if (team >= 1 && team <= 5 && !combat.locked) emblem = team;
    } else if (const RemoteEntities::Info* info = remoteEntities.find(args.id);
               info != nullptr && info->present && !info->dead && info->kind == "player" &&
               info->freePvp >= 1 && info->freePvp <= 5) {
      emblem = info->freePvp;
    }
  }
  const float s = pass.scale;
  float emblemHeight = 0.0f, emblemScale = 0.0f;
  if (emblem != 0) {
    const float* v = lastCamera.view;
    const float* p = lastCamera.projection;
    float eye[4];
    for (int r = 0; r < 4; ++r)
      eye[r] = v[r] * raised[0] + v[4 + r] * raised[1] + v[8 + r] * raised[2] + v[12 + r];
    const float clipY = p[1] * eye[0] + p[5] * eye[1] + p[9] * eye[2] + p[13] * eye[3];
    const float units = lastCamera.height / s * p[5];
    if (clipY > 0.0f && p[5] > 0.0f && units > 0.0f) {
      emblemHeight = clipY * 2.0f / units;
      emblemScale = 110.0f / units;
    } else {
      emblem = 0;
    }
  }
  auto emblemAnchor = [&](float cursor) {
    const float a = ((sy - cursor) / s + 3.5f) * emblemScale * 1.15f + 2.34f;
    pvpEmblems.push_back(
        {args.id, emblem, float(x), float(z), float(y + height + 2.0 + a - 5.3733335), 0.8666667f});
    return std::min(sy - (a + 2.34f) / emblemHeight * s - 4.5f * s, cursor);
  };
  // Beyond the view distance only the entity under the pointer keeps its
  // label; the others keep only their emblem.
  if (args.distance > pass.viewDistance && args.id != pointer.hoverEntityId) {
    if (emblem != 0) emblemAnchor(sy - 2.5f * s - 20.0f * s);
    return;
  }
  if (labelDiagnostics && pass.diagnosed < 10) {
    ++pass.diagnosed;
    const float* v = lastCamera.view;
    const double cam = v[0] + 2.0 * v[5] + 3.0 * v[10] + 4.0 * v[14];
    logPrint(kLogInfo, kLabelTag,
             "LabelDiag f=%llu dt=%.4f id=%.0f world=%.3f,%.3f,%.3f h=%.2f screen=%.3f,%.3f cam=%.4f "
             "eye=%.3f,%.3f,%.3f",
             static_cast<unsigned long long>(labelFrame), double(frameDt), double(args.id), x, y, z,
             double(height), double(sx), double(sy), cam, double(camEye.x), double(camEye.y),
             double(camEye.z));
  }
  const ChatBubble* bubble = nullptr;
  auto found = chatBubbles.find(uint32_t(args.id));
  if (found != chatBubbles.end() && found->second.expiry > pass.now) bubble = &found->second;
  LabelLayout layout;
  layout.scale = pass.scale;
  layout.showGuildNames = settings.showGuildNames;
  layout.showChatBubbles = settings.showChatBubbles;
  if (emblem != 0) layout.emblemAnchor = emblemAnchor;
  LabelGroup group;
  if (occluded != args.occluded) {
    EntityLabelArgs hidden = args;
    hidden.occluded = occluded;
    group = composeEntityLabel(hidden, sx, sy, layout, bubble);
  } else {
    group = composeEntityLabel(args, sx, sy, layout, bubble);
  }
  if (!group.labels.empty()) pass.groups.push_back(std::move(group));
}

void WorldScene::pushProgressLabel(std::vector<vantrel::ui::WorldLabel>& out, double x, double y, double z,
                                   const std::string& caption, double progress, uint32_t colour) {
  float sx = 0.0f, sy = 0.0f;
  if (!projectToScreen(lastCamera.view, lastCamera.projection, lastCamera.width, lastCamera.height, float(x),
                       float(y), float(z), sx, sy))
    return;
  const float* v = lastCamera.view;
  const float* p = lastCamera.projection;
  float eye[4];
  for (int r = 0; r < 4; ++r)
    eye[r] = v[r] * float(x) + v[4 + r] * float(y) + v[8 + r] * float(z) + v[12 + r];
  const float depth = p[3] * eye[0] + p[7] * eye[1] + p[11] * eye[2] + p[15] * eye[3];
  addRingLabel(out, sx, sy, depth, p[5], lastCamera.height, pixelsPerDp(), caption, progress, colour);
}

void WorldScene::jobSuitLabel(const RemoteEntities::Info& info, std::vector<vantrel::ui::WorldLabel>& out) {
  if (!info.present || info.dead || info.kind != "player" || !info.jobSuitRunning) return;
  vantrel::game::JobSuitChange change{true, info.jobSuitOn, info.jobSuitStartMs, info.jobSuitDurationMs};
  const double nowMs = now() * 1000.0;
  const double share = change.progress(nowMs);
  if (share < 0.0) return;
  const int seconds = std::max(0, int(std::ceil((1.0 - share) * info.jobSuitDurationMs / 1000.0)));
  const std::string caption =
      countdownCaption(ui.text(info.jobSuitOn ? "job.suitOn" : "job.suitOff"), seconds);
  pushProgressLabel(out, info.x, labelGround(info.x, info.z) + 31.0, info.z, caption, share,
                    info.jobSuitOn ? 0xE8C35A : 0x8FB4E8);
}

void WorldScene::labelEntity(const RemoteEntities::Info& info, LabelPass& pass) {
  if (!info.present || info.id == ownId) return;
  const bool player = info.kind == "player";
  if (info.dead && !player) return;
  if (player && info.transformed) smoothedLabelIds.insert(info.id);
  const double distance = groundDistance(info.x, info.z, localPlayer.x, localPlayer.z);
  const bool withinRange = distance <= pass.viewDistance;
  const double groundY = labelGround(info.x, info.z);
  EntityLabelArgs args;
  args.id = info.id;
  args.distance = distance;
  args.highlight = info.id == pass.targetId;
  bool shown = false;
  uint32_t colour = 0xFFFFFF;
  const bool pet = info.kind == "pet" || info.kind == "transport";
  const bool inParty = player && inOwnParty(info.id, info.name);
  if (player) {
    shown = settings.showPlayerNames;
    colour = remotePlayerColour(info, inParty);
  } else if (info.kind == "npc") {
    shown = settings.showNpcNames;
    colour = 0x9ED0FF;
  } else if (info.kind == "mob") {
    shown = settings.showMonsterNames;
    const int rank = worldFlows.monsterRarity(info.id);
    if (rank == 3 || rank == 8) {
      colour = 0xFFBE3C;
      args.highlight = true;
    } else if (isFortressMonster(info)) {
      const int64_t fortressColour = pass.sides.nameColor(info.guildId, false);
      colour = fortressColour >= 0 ? uint32_t(fortressColour) : 0x9ED0FF;
    }
  } else if (pet) {
    colour = 0xFFFF55;
    shown = info.ownerId == ownId ? settings.showSelfName : settings.showPlayerNames;
  }
  // Quest marks, within the view distance only.
  if (withinRange) {
    const float top =
        float(groundY) + (info.refId != 0 ? actorHeight(actorOfEntity(info.id)) : 18.0f) + 22.0f;
    if (info.kind == "mob" && info.codeName.rfind("MOB_QT_", 0) == 0) {
      pass.questRequests.push_back({info.id, 100, float(info.x), top, float(info.z)});
    } else if (info.kind == "npc") {
      auto state = npcQuestStateTable.find(info.codeName);
      if (state != npcQuestStateTable.end() && state->second != 0) {
        pass.questRequests.push_back({info.id, state->second, float(info.x), top, float(info.z)});
        auto mark = questMarks.find(info.id);
        const bool markStands = worldGpuReady && mark != questMarks.end() &&
                                mark->second.kind == state->second && mark->second.effect != 0 &&
                                fxDirector.effects.isAlive(mark->second.effect);
        float sx = 0.0f, sy = 0.0f;
        if (!markStands && projectToScreen(lastCamera.view, lastCamera.projection, lastCamera.width,
                                           lastCamera.height, float(info.x), top, float(info.z), sx, sy)) {
          vantrel::ui::WorldLabel label;
          label.kind = state->second == 3 ? 4 : 3;
          label.x = sx;
          label.y = sy;
          pass.questLabels.push_back(std::move(label));
        }
      }
    }
  }
  // Bars.
  if (player && settings.showQuickStateParty && inParty) {
    for (const auto& member : gameState.party.members)
      if (int64_t(member.entityId) == info.id || (member.entityId < 0 && member.name == info.name)) {
        args.bars = barsText(member.hp, member.maxHp, member.mp, member.maxMp);
        break;
      }
  } else if (info.kind == "mob" && settings.showQuickStateMonster && withinRange) {
    args.bars = barsText(info.hp, info.maxHp, 0.0, 0.0);
  } else if (pet && settings.showQuickStateCos && withinRange) {
    bool partyOwner = false;
    if (const RemoteEntities::Info* owner = remoteEntities.find(info.ownerId))
      partyOwner = owner->kind == "player" && inOwnParty(owner->id, owner->name);
    if (info.ownerId == ownId || args.highlight || partyOwner)
      args.bars = barsText(info.hp, info.maxHp, 0.0, 0.0);
  }
  const bool hasBubble = chatBubbles.count(uint32_t(info.id)) != 0;
  if (!shown && !hasBubble && args.bars.empty() &&
      !(player && settings.showGuildNames && !info.guildName.empty()))
    return;
  // Name text.
  std::string name = hudBridge.entityLabel(info.name, info.codeName, info.refId);
  if (info.kind == "npc" && info.codeName == "NPC_OPEN_MARKET_JUEL" && uiStarted) {
    name = ui.text("pm.title");
    colour = 0xFFD36B;
    args.highlight = true;
  }
  if (pet) {
    if (!info.name.empty()) {
      name = "<" + info.name + ">";
    } else {
      const std::string shownName = hudBridge.entityLabel({}, info.codeName, info.refId);
      name = info.codeName.rfind("COS_T_", 0) == 0 ? shownName : "<" + shownName + ">";
    }
    if (info.ownerId == ownId && ownId != 0) {
      args.ownerName = ownName;
      args.ownerColour = pass.ownColour;
      if (pass.ownColour == kPartyGreen || pass.inParty) colour = kPartyGreen;
    } else if (const RemoteEntities::Info* owner = remoteEntities.find(info.ownerId);
               owner != nullptr && owner->kind == "player") {
      args.ownerName = owner->name;
      args.ownerColour = remotePlayerColour(*owner, inOwnParty(owner->id, owner->name));
      if (args.ownerColour == kPartyGreen) colour = kPartyGreen;
    }
  }
  // Height.
  float height = 0.0f;
  if (!player) {
    const int actor = actorOfEntity(info.id);
    const float scale = actorScale(actor);
    float base = modelLabelHeight(info.codeName, scale);
    if (base < 0.0f) base = actorHeight(actor);
    height = smoothLabelHeight(uint64_t(info.id), base, pass.now);
  } else if (info.transformed && !info.mountCode.empty()) {
    height = npcLabelHeight(info.id, info.mountCode, pass.now);
  } else {
    height = nameplateHeight(info.id, info.codeName, info.charScale, pass.now);
  }
  // Fortress texts (players only).
  if (player) {
    if (fortressAt(info.x, info.z) != 0) {
      if (const char* mark = pass.sides.markIcon(info.guildId, 1)) args.fortressText = mark;
    }
    const int side = pass.sides.side(info.guildId);
    if (side != 0) args.sideText = side == 1 ? "friendly" : "hostile";
  }
  args.labelKind = player ? 1 : (pet ? 2 : 3);
  args.name = name;
  args.nameColour = colour;
  args.nameShown = shown;
  args.guildName = player ? info.guildName : std::string();
  args.guildColour = guildNameColour(args.guildName, pass.guildColours);
  args.marked = player && info.marked;
  args.jobType = player && info.jobType >= 1 && info.jobType <= 3 ? info.jobType : 0;
  args.title = player ? info.title : std::string();
  args.hostile = info.kind == "mob" && worldFlows.monsterRarity(info.id) != 0 &&
                 (worldFlows.monsterRarity(info.id) & 0xF0) == 0x10 &&
                 (worldFlows.monsterRarity(info.id) & 0xF) != 3 &&
                 (worldFlows.monsterRarity(info.id) & 0xF) != 8;
  if (smoothedLabelIds.count(info.id) != 0) args.smoothed = true;
  if (player && info.freePvp >= 1 && info.freePvp <= 5) pass.capes.emplace_back(info.id, info.freePvp);
  pushEntityLabel(pass, args, info.x, groundY, info.z, height);
}

void WorldScene::ownLabel(LabelPass& pass) {
  double x = localPlayer.x, y = localPlayer.y, z = localPlayer.z;
  const std::string& name = ownName;
  const bool inParty = pass.inParty;
  const double ownGuildId = gameState.guild.hasGuild ? double(gameState.guild.guildId) : 0.0;
  const int64_t fortressColour = pass.sides.nameColor(ownGuildId, inParty);
  pass.ownColour = ownNameColour(name, int(fortressColour), int(ownPvpState), inParty);
  EntityLabelArgs args;
  args.id = ownId;
  args.labelKind = 1;  // drawn as a player's label, sorted first
  args.name = name;
  args.nameColour = pass.ownColour;
  args.nameShown = settings.showSelfName && !name.empty();
  args.guildName = gameState.guild.hasGuild ? gameState.guild.name : std::string();
  args.guildColour = guildNameColour(args.guildName, pass.guildColours);
  if (settings.showQuickStateOwner)
    args.bars = barsText(combat.own.hp, combat.own.maxHp, combat.own.mp, combat.own.maxMp);
  args.title = worldFlows.ownTitle;
  if (const char* mark = pass.sides.markIcon(ownGuildId, 1)) args.sideText = mark;
  if (ownFortress() != 0) {
    for (const WorldFlows::MarkedGuild& guild : worldFlows.markedGuilds)
      if (guild.id == ownGuildId)
        if (const char* owner = pass.sides.ownerMarkIcon(ownGuildId, 1)) args.fortressText = owner;
  }
  const vantrel::game::CompanionInfo* mount = gameState.companions.byKind(3);
  float height = 0.0f;
  if (hudBridge.isRiding() && mount != nullptr && !mount->codeName.empty()) {
    height = npcLabelHeight(ownId, mount->codeName, pass.now);
  } else {
    height = nameplateHeight(ownId, std::string(), 2, pass.now);
  }
  if (ownFreePvpTeam >= 1 && ownFreePvpTeam <= 5) pass.capes.emplace_back(ownId, int(ownFreePvpTeam));
  // The own label has its own group at priority 0 and distance 0.
  const size_t before = pass.groups.size();
  pushEntityLabel(pass, args, x, y, z, height);
  if (pass.groups.size() > before) pass.groups.back().priority = 0;
}

void WorldScene::ownPetLabel(LabelPass& pass) {
  const vantrel::game::CompanionInfo* pet = gameState.companions.byKind(0);
  if (pet == nullptr || !pet->active || pet->dead || pet->codeName.empty() ||
      worldFlows.pickupPlanner.petId == 0)
    return;
  double x = 0, y = 0, z = 0, heading = 0;
  if (!worldFlows.petPose(x, y, z, heading)) return;
  const int64_t id = int64_t(gameState.companions.pickupPetId);
  const double distance = groundDistance(x, z, localPlayer.x, localPlayer.z);
  std::string name = !pet->name.empty() ? pet->name : hudBridge.entityLabel({}, pet->codeName, 0);
  if (!name.empty()) name = "<" + name + ">";
  EntityLabelArgs args;
  args.id = id;
  args.labelKind = 2;
  args.distance = distance;
  if (settings.showQuickStateCos && distance <= pass.viewDistance)
    args.bars = barsText(pet->hp, pet->maxHp, 0, 0);
  if (!settings.showSelfName && args.bars.empty()) return;
  args.name = name;
  args.nameColour = (pass.ownColour == kPartyGreen || pass.inParty) ? kPartyGreen : 0xFFFF55;
  args.nameShown = settings.showSelfName && !name.empty();
  args.ownerName = ownName;
  args.ownerColour = pass.ownColour;
  args.guildColour = 0x66B9FF;
  args.highlight = id == pass.targetId;
  const int actor = actorOfEntity(id);
  const float height =
      ownPetLabelHeight(id, pet->codeName, 1.0f, actor != 0 ? actorHeight(actor) : 30.0f, pass.now);
  pushEntityLabel(pass, args, x, y, z, height);
}

void WorldScene::groundItemLabels(LabelPass& pass, int& taken, int cap,
                                  std::vector<vantrel::ui::WorldLabel>& out) {
  const std::vector<vantrel::game::GroundLoot>& drops = gameState.groundDrops;
  if (drops.empty()) return;
  worldFlows.drops = &drops;
  GroundItemRules rules;
  rules.touchLayout = context.uiMode != 1;
  rules.showDropNames = settings.showDropNames;
  rules.highlightedId = rules.touchLayout ? worldFlows.activePickupDropId() : 0;
  rules.pointerDropId = pointer.hoverDropId;
  rules.pointerEntityId = pointer.hoverEntityId;
  rules.viewDistance = pass.viewDistance;
  rules.cap = cap;
  std::vector<GroundItemCandidate> candidates;
  candidates.reserve(drops.size());
  for (const vantrel::game::GroundLoot& drop : drops) {
    const double dx = drop.x - localPlayer.x, dz = drop.z - localPlayer.z;
    candidates.push_back({int64_t(drop.entityId), dx * dx + dz * dz});
  }
  std::string gold = ui.text("ui.UIIT_STT_GOLD");
  if (gold.empty() || gold == "ui.UIIT_STT_GOLD") gold = "Gold";
  std::string loot = ui.text("pt.Loot");
  if (loot.empty() || loot == "pt.Loot") loot = "Loot";
  walkGroundItems(candidates, rules, taken, [&](const GroundItemCandidate& candidate) {
    const vantrel::game::GroundLoot* drop = nullptr;
    for (const vantrel::game::GroundLoot& d : drops)
      if (int64_t(d.entityId) == candidate.id) drop = &d;
    if (drop == nullptr) return false;
    float px = 0, py = 0, pz = 0;
    if (!groundDrops.visualPosition(drop->entityId, px, py, pz)) return false;
    float sx = 0.0f, sy = 0.0f;
    if (!projectToScreen(lastCamera.view, lastCamera.projection, lastCamera.width, lastCamera.height, px,
                         py + 5.0f, pz, sx, sy))
      return false;
    GroundItemText item;
    item.code = drop->codeName;
    item.amount = drop->amount;
    item.displayName = ui.itemNameByCode(drop->codeName);
    if (item.displayName.empty()) item.displayName = drop->codeName;
    item.showsAsLoot = battleRoyaleDropShowsAsLoot(worldFlows.battleRoyaleEnabled, drop->codeName,
                                                   worldFlows.destinationCode);
    vantrel::ui::WorldLabel label;
    label.kind = 0;
    label.x = sx;
    label.y = sy;
    label.color = 0xFFFFFF;
    label.text = groundItemLabel(item, gold, loot);
    out.push_back(std::move(label));
    return true;
  });
}

void WorldScene::flagPoleLabels(std::vector<vantrel::ui::WorldLabel>& out) {
  for (const auto& pole : worldFlows.battleMatch.flagPoles(serverSeconds())) {
    double x = 0, y = 0, z = 0;
    if (pole.holderId == ownId) {
      x = localPlayer.x;
      y = localPlayer.y;
      z = localPlayer.z;
    } else if (const RemoteEntities::Info* holder = remoteEntities.find(pole.holderId)) {
      x = holder->x;
      z = holder->z;
      y = labelGround(x, z);
    } else {
      continue;
    }
    const bool install = pole.action == "install";
    const std::string caption = countdownCaption(ui.text(install ? "ctf.install" : "ctf.take"), pole.seconds);
    pushProgressLabel(out, x, y + 31.0, z, caption, pole.progress, install ? 0x6FD36B : 0xE8C35A);
  }
}

void WorldScene::syncQuestMarks(const std::vector<QuestMarkRequest>& requests) {
  vantrel::render::EffectSystem& effects = fxDirector.effects;
  QuestMarkEffects hooks;
  hooks.play = [&](const std::string& name, const std::array<float, 16>& transform) {
    return effects.play(name, transform, {});
  };
  hooks.move = [&](uint32_t handle, const std::array<float, 16>& transform) {
    effects.setTransform(handle, transform);
  };
  hooks.alive = [&](uint32_t handle) { return effects.isAlive(handle); };
  hooks.stop = [&](uint32_t handle) { effects.stop(handle); };
  syncQuestMarkTable(questMarks, requests, hooks);
}

void WorldScene::fillWorldLabels(double now) {
  LabelPass pass;
  pass.now = now;
  ++labelFrame;
  labelFilter.beginFrame(frameDt);
  pvpEmblems.clear();
  smoothedLabelIds.clear();
  if (hudBridge.isRiding()) smoothedLabelIds.insert(ownId);
  std::vector<vantrel::ui::WorldLabel> out;
  if (phase == WorldPhase::InWorld && inWorld && lastCamera.valid) {
    // Chat bubbles, their item links named.
    ChatBubbleSources sources;
    sources.ownId = uint32_t(ownId);
    sources.ownName = ownName;
    sources.entityName = [this](uint32_t id, std::string& name) {
      const RemoteEntities::Info* info = remoteEntities.find(id);
      if (info == nullptr) return false;
      name = info->name;
      return true;
    };
    sources.decode = [this](const vantrel::game::ChatLine& line) {
      std::vector<std::string> labels;
      for (const vantrel::game::ChatLineLink& link : line.links) {
        std::string label = ui.itemNameByCode(link.codeName);
        if (label.empty()) label = link.codeName.empty() ? "?" : link.codeName;
        std::optional<vantrel::game::ItemInfo> item;
        if (gameState.catalog != nullptr) item = gameState.catalog->itemByCodeName(link.codeName);
        if (link.optLevel > 0 && item && item->typeIds[0] == 3 && item->typeIds[1] == 1)
          label += " (+" + std::to_string(link.optLevel) + ")";
        labels.push_back(std::move(label));
      }
      return vantrel::game::decodeChatLinks(line.text, labels);
    };
    scanChatBubbles(gameState.chat, chatBubbleMark, now, sources, chatBubbles);
    // The frame's parameters.
    pass.scale = pixelsPerDp();
    pass.viewDistance = lowEndMode ? 150.0 : 250.0;
    const int cap = lowEndMode ? 15 : 60;
    pass.targetId = int64_t(combat.targetId);
    pass.inParty = !gameState.party.members.empty();
    pass.sides = fortressWarSides();
    pass.guildColours.ownGuild = gameState.guild.hasGuild ? gameState.guild.name : std::string();
    // The own character, then the quest states (2 Hz), the remote entities and the own pet.
    ownLabel(pass);
    if (now - npcQuestRefreshAt > 0.5) {
      npcQuestRefreshAt = now;
      npcQuestStateTable = worldFlows.npcQuestStates();
    }
    remoteEntities.forEach([&](const RemoteEntities::Info& info) { labelEntity(info, pass); });
    ownPetLabel(pass);
    if (worldGpuReady) syncQuestMarks(pass.questRequests);
    // Groups at the cap, ground items, quest marks, job suits and flag poles.
    int taken = flattenLabelGroups(pass.groups, cap, out);
    groundItemLabels(pass, taken, cap, out);
    for (vantrel::ui::WorldLabel& label : pass.questLabels) out.push_back(std::move(label));
    remoteEntities.forEach([&](const RemoteEntities::Info& info) { jobSuitLabel(info, out); });
    flagPoleLabels(out);
    for (auto it = chatBubbles.begin(); it != chatBubbles.end();) {
      if (it->second.expiry < now)
        it = chatBubbles.erase(it);
      else
        ++it;
    }
  }
  // The resurrection prompt: 1.1 s after death while the flows offer one.
  std::vector<std::string> choices;
  std::vector<std::string> fortressChoices;
  if (combat.isDead()) {
    if (deathTime < 0.0) {
      deathTime = this->now();
      if (phase == WorldPhase::InWorld && inWorld) fortressWarView.reviveNotice();
    }
    if (phase == WorldPhase::InWorld && inWorld && worldFlows.resurrectionOffered &&
        this->now() - deathTime >= 1.1 && uiStarted) {
      for (const vantrel::game::ResurrectOption& option :
           vantrel::game::resurrectionOptions(deathOfferValue, deathOfferStandingOnly)) {
        const std::string key = "ui." + option.key;
        std::string text = ui.text(key);
        if (text.empty() || text == key) text = option.fallback;
        choices.push_back(std::move(text));
      }
      if (!choices.empty())
        fortressChoices = fortressWarView.reviveTexts(
            worldFlows.fortressWar, gameState.guild.hasGuild ? double(gameState.guild.guildId) : 0.0,
            gameState.guild.hasGuild ? gameState.guild.name : std::string());
    }
  } else {
    deathTime = -1.0;
  }
  capeEntries = std::move(pass.capes);
  if (uiStarted) {
    ui.updateResurrectionPrompt(std::move(choices), std::move(fortressChoices));
    ui.setWorldLabels(std::move(out));
  }
}

}  // namespace vantrel_app
