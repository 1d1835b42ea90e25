// The own actor from the own look: made once per appearance key, updated in
// place while the key holds, made again (still dead) when the model or the
// mount changes; and the world scene's snapshot step that drives it.
#include "app/actors/actor_presenter.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "app/world/world_scene.h"
#include "core/props.h"
#include "render/actors/actor_renderer.h"

namespace vantrel_app {
namespace {

// An actor folder with an (empty) actor table, loaded into a renderer.
struct PresenterRendererRig {
  PresenterRendererRig() {
    dir = std::filesystem::temp_directory_path() / ("vantrel-presenter-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    std::ofstream(dir / "actor_table.tsv") << "#vantrel-actor-table 1\n";
  }
  ~PresenterRendererRig() { std::filesystem::remove_all(dir); }
  // Loads the table and waits for the loader thread (seconds at most).
  bool load(vantrel::render::ActorRenderer& renderer) {
    renderer.loadActorTableAsync(dir.string());
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!renderer.actorTableReady() && std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    return renderer.init(dir.string(), 0) && renderer.actorTable() != nullptr;
  }
  std::filesystem::path dir;
};

ActorLook presenterLook(uint32_t refId, const std::string& mount = "", bool riding = false) {
  ActorLook look;
  look.refId = refId;
  look.mountCode = mount;
  look.riding = riding;
  return look;
}

TEST(ActorPresenter, AppearanceKeys) {
  struct Case {
    ActorLook look;
    const char* key;
  };
  const Case cases[] = {
      {presenterLook(1907), "player:1907::-1:0::"},
      {presenterLook(14875, "COS_HORSE", true), "player:14875::-1:0:COS_HORSE:"},
      {presenterLook(14875, "COS_HORSE", false), "player:14875::-1:0:COS_HORSE~parked:"},
  };
  for (const Case& c : cases) EXPECT_EQ(ActorPresenter::appearanceKey(c.look), c.key);
}

TEST(ActorPresenter, SpawnsOnceUpdatesInPlaceAndRebuildsOnANewKey) {
  PresenterRendererRig rig;
  vantrel::render::ActorRenderer renderer;
  ASSERT_TRUE(rig.load(renderer));
  ActorPresenter presenter;
  ActorPresentation p;
  EXPECT_FALSE(presenter.present(p, presenterLook(1907), 1)) << "no renderer yet";
  presenter.attach(&renderer, "VantrelWorld");

  ActorLook look = presenterLook(1907);
  ASSERT_TRUE(presenter.present(p, look, 1));
  const int first = p.actorId;
  ASSERT_NE(first, 0);
  EXPECT_EQ(presenter.notedKeys.count("player:1907:"), 1u) << "no model row: drawn with the base model";

  // The same key: the actor stays; equipment and posture follow the look.
  look.equipmentKnown = true;
  look.equipment.push_back({6, "ITEM_SWORD", 3});
  look.sitting = true;
  ASSERT_TRUE(presenter.present(p, look, 1));
  EXPECT_EQ(p.actorId, first);
  EXPECT_EQ(p.equipmentSignature, "6=ITEM_SWORD+3;");
  EXPECT_EQ(p.posture, 1);

  // Mounting: a new key makes both actors again, linked, and keeps death.
  p.dead = true;
  ASSERT_TRUE(presenter.present(p, presenterLook(1907, "COS_HORSE", true), 1));
  EXPECT_NE(p.actorId, first);
  EXPECT_EQ(renderer.actor(first), nullptr) << "the old actor went";
  ASSERT_NE(p.linkedActorId, 0);
  EXPECT_EQ(renderer.actor(p.actorId)->linkedActor, p.linkedActorId);
  EXPECT_EQ(renderer.actor(p.linkedActorId)->model, "COS_HORSE");
  EXPECT_TRUE(p.dead);
  EXPECT_EQ(p.posture, 0) << "riding is no posture";

  const int rider = p.actorId, mount = p.linkedActorId;
  presenter.release(p);
  EXPECT_EQ(renderer.actor(rider), nullptr);
  EXPECT_EQ(renderer.actor(mount), nullptr);
  EXPECT_EQ(p.actorId, 0);
  EXPECT_TRUE(p.key.empty());
}

TEST(ActorPresenter, WithoutAModelTableNothingIsSpawnedAndTheNoteIsWrittenOnce) {
  vantrel::render::ActorRenderer renderer;
  ActorPresenter presenter;
  presenter.attach(&renderer, "VantrelWorld");
  ActorPresentation p;
  EXPECT_FALSE(presenter.present(p, presenterLook(1907), 1));
  EXPECT_FALSE(presenter.present(p, presenterLook(1907), 1));
  EXPECT_EQ(p.actorId, 0);
  EXPECT_TRUE(p.key.empty()) << "the next look tries again";
  EXPECT_EQ(presenter.notedKeys.size(), 1u);
}

TEST(ActorPresenter, FullSnapshotsSpawnTheOwnActorAndANewActorForgetsItsTranslucency) {
  vantrel::resetPropertiesForTesting();
  PresenterRendererRig rig;
  WorldScene scene;
  scene.clock = [] { return 100.0; };
  ASSERT_TRUE(rig.load(scene.actorRenderer));
  scene.actorsReady = true;
  scene.ownPresenter.attach(&scene.actorRenderer, "VantrelWorld");
  scene.ownId = 4242;
  scene.inWorld = true;

  SnapshotMsg snap;
  snap.tick = 10;
  snap.full = true;
  vantrel::net::proto::ActorSnapshot own{};
  own.entityId = 4242;
  own.refCharId = 1907;
  snap.actors.push_back(own);
  scene.ownTranslucency = 0.4f;
  scene.onSnapshot(snap);
  const int first = scene.ownActorId;
  ASSERT_NE(first, 0);
  EXPECT_EQ(scene.ownPresentation.actorId, first);
  EXPECT_EQ(scene.ownTranslucency, -1.0f) << "a new own actor gets its translucency again";

  scene.ownTranslucency = 0.4f;
  scene.onSnapshot(snap);
  EXPECT_EQ(scene.ownActorId, first) << "the same look keeps the actor";
  EXPECT_EQ(scene.ownTranslucency, 0.4f);

  // A masked snapshot does not touch the look.
  SnapshotMsg masked = snap;
  masked.full = false;
  masked.masks = {0x0004};  // neither the position nor the look
  masked.actors[0].mount = vantrel::net::proto::MountRecord{};
  masked.actors[0].mount->codeName = "COS_HORSE";
  masked.actors[0].mount->riding = true;
  scene.onSnapshot(masked);
  EXPECT_EQ(scene.ownActorId, first);

  SnapshotMsg mounted = snap;
  mounted.actors[0].mount = masked.actors[0].mount;
  scene.onSnapshot(mounted);
  EXPECT_NE(scene.ownActorId, first);
  EXPECT_EQ(scene.actorRenderer.actor(first), nullptr);
  EXPECT_EQ(scene.ownTranslucency, -1.0f);
  vantrel::resetPropertiesForTesting();
}

}  // namespace
}  // namespace vantrel_app
