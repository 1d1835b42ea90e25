// The own character's look (the session's appearance, the avatar costume
// items of the inventory and the debug equipment) and the re-creation of the
// world's visuals after the graphics resources were rebuilt in the world.
#include "app/world/world_scene.h"
#include "core/log.h"

namespace vantrel_app {

namespace {

constexpr const char* kLookTag = "VantrelWorld";

}  // namespace

void WorldScene::applyAvatarSlots(ActorLook& look) {
  if (!look.equipmentKnown) return;
  std::vector<ActorLook::Piece> kept;
  for (ActorLook::Piece& piece : look.equipment) {
    if (piece.slot < 100) kept.push_back(std::move(piece));
  }
  look.equipment = std::move(kept);
  for (int index = 0; index < 5; ++index) {
    const vantrel::game::ItemStack* item = gameState.inventory.avatarAt(index);
    if (item && !item->codeName.empty())
      look.equipment.push_back(ActorLook::Piece{100 + index, item->codeName, 0});
  }
  look.avatarApplied = true;
}

uint32_t WorldScene::respawnOwnActor() {
  // 1-3. A fresh own actor record; the translucency is applied again.
  if (ownPresenter.attached()) {
    ownPresenter.release(ownPresentation);
  } else {
    if (ownPresentation.actorId != 0) actorRenderer.removeActor(ownPresentation.actorId);
    ownPresentation = ActorPresentation{};
  }
  ownPresentation.opacity = -1.0f;
  // 4. The look the session holds for the character.
  ActorLook look;
  look.refId = static_cast<uint32_t>(selectedCharacter.refCharId);
  look.equipmentKnown = selectedCharacter.characterId != 0;
  for (const LoginFlow::EquipEntry& entry : selectedCharacter.equip) {
    look.equipment.push_back(ActorLook::Piece{entry.slot, entry.code, 0});
  }
  // 5.
  applyAvatarSlots(look);
  look.applyDebugEquipment();
  // 6.
  logPrint(kLogInfo, kLookTag, "own look: refId %u equipmentKnown %d pieces %zu", look.refId,
           look.equipmentKnown ? 1 : 0, look.equipment.size());
  for (const ActorLook::Piece& piece : look.equipment) {
    logPrint(kLogInfo, kLookTag, "own equip slot %d %s +%d", piece.slot, piece.code.c_str(), piece.plus);
  }
  // 7-8.
  const vantrel::actor::ActorTable* table = actorRenderer.actorTable();
  const vantrel::actor::ModelRow* row = table ? table->findModel(look.refId) : nullptr;
  if (actorsReady && ownPresenter.attached())
    ownPresenter.present(ownPresentation, look, ownId);
  else if (actorsReady)
    ownPresentation.actorId = actorRenderer.spawnActor(row ? row->name : std::string());
  if (table) sound.setOwnModel(row ? row->name : std::string());
  // 9.
  sound.setCompanion(look.companionCode, look.companionOut);
  // 10.
  return static_cast<uint32_t>(ownPresentation.actorId);
}

void WorldScene::recreateVisuals() {
  // 1.
  ownActorId = static_cast<int>(respawnOwnActor());
  // 2. The remote entities' actors went with the graphics resources; every
  // entity is presented again.
  remoteEntities.actors.clear();
  presentedEntityIds.clear();
  // 3.
  secondPresentation = ActorPresentation{};
  presentationCount = 0;
  // 4.
  if (fxReady) {
    fxDirector.setOwnEntity(ownId);
    std::vector<std::string> skills;
    for (const vantrel::game::SkillEntry& skill : gameState.skills.skills) skills.emplace_back(skill.group);
    fxDirector.preloadSkillEffects(skills);
  }
  // 5.
  reenterWorld = false;
  logPrint(kLogInfo, kLookTag, "visuals recreated (own actor %u)", static_cast<unsigned>(ownActorId));
}

}  // namespace vantrel_app
