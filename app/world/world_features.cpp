// Features of the world that the frame runs at their places: the hide-actors
// key of the desktop layout and the push notification settings.
#include "app/world/world_scene.h"
#include "assets/remote_config_service.h"

namespace vantrel_app {

void WorldScene::updatePcHeldHide() {
  if (!ui.isPc() || !actorsReady) return;
  const double t = now();
  if (pointer.holdToHide) {
    pointer.hideLingerUntil = t + 0.15;
  } else if (t >= pointer.hideLingerUntil) {
    if (heldHidden.empty()) return;
    // Transports that present players ride stay hidden: they are drawn with
    // their rider.
    std::unordered_set<int64_t> ridden;
    remoteEntities.forEach([&](const RemoteEntities::Info& info) {
      if (info.kind == "player" && info.present) {
        const int64_t transport = remoteEntities.transportOf(info.id);
        if (transport != 0) ridden.insert(transport);
      }
    });
    for (const HeldHidden& record : heldHidden)
      if (record.entityId == 0 || ridden.count(record.entityId) == 0)
        actorRenderer.setShown(record.actorId, 1);
    heldHidden.clear();
    heldHiddenEntities.clear();
    heldHiddenActors.clear();
    return;
  }

  auto hide = [&](int64_t entityId, int actorId) {
    if (actorId == 0) return;
    actorRenderer.setShown(actorId, 0);
    if (heldHiddenActors.count(actorId) != 0) return;
    if (entityId != 0 && heldHiddenEntities.count(entityId) != 0) return;
    heldHiddenActors.insert(actorId);
    if (entityId != 0) heldHiddenEntities.insert(entityId);
    heldHidden.push_back(HeldHidden{entityId, actorId});
  };
  const int64_t ownTransport = remoteEntities.transportOf(ownId);
  remoteEntities.forEach([&](const RemoteEntities::Info& info) {
    if (info.id == ownId || info.id == ownTransport) return;
    if (info.kind != "pet" && info.kind != "transport" && info.kind != "player" && info.kind != "mob") return;
    const int actorId = remoteEntities.actorIdOf(info.id);
    if (actorId == 0) return;
    hide(info.id, actorId);
    if (const vantrel::render::ActorInstance* actor = actorRenderer.actor(actorId))
      hide(0, actor->linkedActor);
  });
  if (secondPresentation.actorId != 0) hide(ownTransport, secondPresentation.actorId);
}

// The push subscription and the push language are platform services, handed
// over through the background service (the desktop's does nothing). The
// counts say how often each was handed over.
void WorldScene::syncPushSettings() {
  const bool moduleOn =
      vantrel::assets::RemoteConfigService::instance().moduleEnabled("pushNotifications", true);
  PushChoices choices;
  choices.news = settings.pushNews;
  choices.ctf = settings.pushCtf;
  choices.arena = settings.pushArena;
  choices.fortress = settings.pushFortress;
  choices.battleRoyale = settings.pushBattleRoyale;
  choices.instant = settings.pushInstant && moduleOn;
  if (!pushMaskSent || choices != pushChoices) {
    pushMaskSent = true;
    pushChoices = choices;
    ++pushMaskHandOvers;
    backgroundService->setPushChoices(choices);
  }
  if (phase == WorldPhase::InWorld && !session.fatal && moduleOn && settings.language != pushLanguage) {
    pushLanguage = settings.language;
    ++pushLanguageHandOvers;
    backgroundService->registerPushLanguage(pushLanguage);
  }
}

}  // namespace vantrel_app
