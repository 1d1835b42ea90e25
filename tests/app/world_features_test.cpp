// The hide-actors key and the zone banner.
#include <gtest/gtest.h>

#include <string>

#include "app/world/world_scene.h"
#include "tests/support/vhd_writer.h"
#include "ui/src/system/game_feeds.h"

namespace vantrel_app {
namespace {

// A desktop scene with ready actors and its own clock; remote entities shown
// by actors.
struct HeldHideScene {
  HeldHideScene() {
    scene.ui.setPcMode(true);
    scene.actorsReady = true;
    scene.phase = WorldPhase::InWorld;
    scene.inWorld = true;
    scene.ownId = 1;
    scene.clock = [this] { return t; };
  }
  int add(int64_t id, const char* kind) {
    RemoteEntities::Info& info = scene.remoteEntities.entities[id];
    info.id = id;
    info.kind = kind;
    const int actor = scene.actorRenderer.spawnActor(kind);
    scene.remoteEntities.actors[id] = actor;
    return actor;
  }
  bool shown(int actor) const { return scene.actorRenderer.isShown(actor); }
  void frame(double at) {
    t = at;
    scene.updatePcHeldHide();
  }
  WorldScene scene;
  double t = 10.0;
};

TEST(HideActorsKey, HidesWhileHeldAndShowsTogetherAfterTheRelease) {
  HeldHideScene s;
  const int player = s.add(7, "player");
  const int mob = s.add(8, "mob");
  const int npc = s.add(9, "npc");
  const int mount = s.scene.actorRenderer.spawnActor("mount");
  s.scene.actorRenderer.actor(player)->linkedActor = mount;
  ASSERT_TRUE(s.scene.runKeyAction("hide-actors:1"));
  s.frame(10.0);
  EXPECT_FALSE(s.shown(player));
  EXPECT_FALSE(s.shown(mob));
  EXPECT_FALSE(s.shown(mount));
  EXPECT_TRUE(s.shown(npc));
  EXPECT_EQ(s.scene.heldHidden.size(), 3u);

  // An actor appearing while the key is held is hidden as it appears; the
  // others are not recorded twice.
  const int pet = s.add(10, "pet");
  s.frame(10.5);
  EXPECT_FALSE(s.shown(pet));
  EXPECT_EQ(s.scene.heldHidden.size(), 4u);

  ASSERT_TRUE(s.scene.runKeyAction("hide-actors:0"));
  s.frame(10.6);  // 0.1 s after the last held frame: still hidden
  EXPECT_FALSE(s.shown(player));
  EXPECT_FALSE(s.shown(pet));
  s.frame(10.65);  // 0.15 s: all back together
  EXPECT_TRUE(s.shown(player));
  EXPECT_TRUE(s.shown(mob));
  EXPECT_TRUE(s.shown(mount));
  EXPECT_TRUE(s.shown(pet));
  EXPECT_TRUE(s.scene.heldHidden.empty());
  EXPECT_TRUE(s.scene.heldHiddenActors.empty());
  EXPECT_TRUE(s.scene.heldHiddenEntities.empty());
}

TEST(HideActorsKey, RiddenTransportsStayHiddenAndTheOwnTransportIsKept) {
  HeldHideScene s;
  const int player = s.add(7, "player");
  const int horse = s.add(20, "transport");
  const int ownHorse = s.add(21, "transport");
  RemoteEntities::Info& rider = s.scene.remoteEntities.entities[7];
  rider.riding = true;
  rider.transportId = 20;
  // The own character rides entity 21: it is not hidden as an entity, but
  // the own second model is, under that entity.
  s.scene.remoteEntities.entities[1] = RemoteEntities::Info{};
  s.scene.remoteEntities.entities[1].id = 1;
  s.scene.remoteEntities.entities[1].riding = true;
  s.scene.remoteEntities.entities[1].transportId = 21;
  const int second = s.scene.actorRenderer.spawnActor("own mount");
  s.scene.secondPresentation.actorId = second;
  s.scene.pointer.holdToHide = true;
  s.frame(10.0);
  EXPECT_FALSE(s.shown(player));
  EXPECT_FALSE(s.shown(horse));
  EXPECT_TRUE(s.shown(ownHorse));
  EXPECT_FALSE(s.shown(second));
  s.scene.pointer.holdToHide = false;
  s.frame(11.0);
  EXPECT_TRUE(s.shown(player));
  EXPECT_FALSE(s.shown(horse));  // drawn with its present rider
  EXPECT_TRUE(s.shown(second));
}

TEST(HideActorsKey, TouchLayoutIgnoresTheKey) {
  HeldHideScene s;
  s.scene.ui.setPcMode(false);
  const int player = s.add(7, "player");
  s.scene.pointer.holdToHide = true;
  s.frame(10.0);
  EXPECT_TRUE(s.shown(player));
  EXPECT_TRUE(s.scene.heldHidden.empty());
}

// Regions: (12, 7) and (13, 7) are the fortress town, (14, 7) has no name,
// (15, 7) is a field whose second line is the placeholder.
struct ZoneBannerScene {
  ZoneBannerScene() {
    vantrel::test::VhdFile file;
    file.areas = {{"TOWN_A", "Town A", "Market", "Harbour"}, {"FIELD_B", "Field B", "xxx", "xxx"}};
    file.areaPairs = {{12 | (7 << 8), 0}, {13 | (7 << 8), 0}, {15 | (7 << 8), 1}};
    EXPECT_TRUE(scene.hudBridge.tables.parseBytes(file.bytes()));
    scene.uiStarted = true;
    scene.inWorld = true;
    scene.phase = WorldPhase::InWorld;
    scene.fortressTowns.first = "TOWN_A";
  }
  void at(double cellX, double cellZ) {
    scene.localPlayer.x = cellX * 1920.0 + 100.0;
    scene.localPlayer.z = cellZ * 1920.0 + 100.0;
    scene.updateZoneBanner();
  }
  WorldScene scene;
};

TEST(ZoneBanner, ShownOnEnteringANamedRegionOnly) {
  ZoneBannerScene b;
  b.at(12, 7);
  ASSERT_EQ(b.scene.zoneBannersShown, 1);
  EXPECT_EQ(b.scene.lastZoneBanner.title, "Town A");
  EXPECT_EQ(b.scene.lastZoneBanner.subtitle, "Market");
  EXPECT_EQ(b.scene.lastZoneBanner.extra, "Harbour");  // fortress 1 not listed: its own third line
  b.at(12.5, 7.5);                                     // within the region
  b.at(13, 7);                                         // another region, same town
  b.at(14, 7);                                         // no name: keeps the last key
  b.at(12, 7);                                         // back into the last named one
  EXPECT_EQ(b.scene.zoneBannersShown, 1);
  b.at(15, 7);
  ASSERT_EQ(b.scene.zoneBannersShown, 2);
  EXPECT_EQ(b.scene.lastZoneBanner.title, "Field B");
  EXPECT_EQ(b.scene.lastZoneBanner.subtitle, "");
  EXPECT_EQ(b.scene.lastZoneBanner.extra, "");
  // Outside 0..255 x 0..127 the code is -1: nothing shown, and the next named
  // region is a change again.
  b.at(15, 128);
  EXPECT_EQ(b.scene.zoneBannerRegion, -1);
  b.at(-1, 7);
  EXPECT_EQ(b.scene.zoneBannerRegion, -1);
  EXPECT_EQ(b.scene.zoneBannersShown, 2);
}

TEST(ZoneBanner, FortressDataRefreshesTheGuildLine) {
  ZoneBannerScene b;
  b.at(12, 7);
  ASSERT_EQ(b.scene.zoneBannersShown, 1);
  b.scene.worldFlows.fortressList = {{3, "Other", "X"}, {1, "Lions", "Leo"}};
  ++b.scene.fortressDataCounter;
  b.at(12, 7);
  ASSERT_EQ(b.scene.zoneBannersShown, 2);
  // No string table: the template is its key, which holds no "%s".
  EXPECT_EQ(b.scene.lastZoneBanner.extra, "ui.UIIT_MSG_FORTRESS_TOWN_GUILD_NAME");
  EXPECT_EQ(b.scene.lastZoneBanner.fortressCode, 1);
  // Without the UI nothing happens.
  b.scene.uiStarted = false;
  ++b.scene.fortressDataCounter;
  b.at(15, 7);
  EXPECT_EQ(b.scene.zoneBannersShown, 2);
}

}  // namespace
}  // namespace vantrel_app

namespace vantrel_app {
namespace {

TEST(PushSettings, MaskHandedOverOnceAPerChangeAndTheLanguageInTheWorld) {
  WorldScene scene;
  scene.settings.pushNews = true;
  scene.settings.pushCtf = false;
  scene.settings.pushArena = false;
  scene.settings.pushFortress = false;
  scene.settings.pushBattleRoyale = false;
  scene.syncPushSettings();
  EXPECT_EQ(scene.pushChoices.mask(), 1);
  EXPECT_EQ(scene.pushMaskHandOvers, 1);
  scene.settings.pushCtf = true;
  scene.syncPushSettings();
  scene.syncPushSettings();
  EXPECT_EQ(scene.pushChoices.mask(), 3);
  EXPECT_EQ(scene.pushMaskHandOvers, 2);
  // The language goes only in the world.
  EXPECT_EQ(scene.pushLanguageHandOvers, 0);
  scene.phase = WorldPhase::InWorld;
  scene.settings.language = "de";
  scene.syncPushSettings();
  scene.syncPushSettings();
  EXPECT_EQ(scene.pushLanguage, "de");
  EXPECT_EQ(scene.pushLanguageHandOvers, 1);
}

}  // namespace
}  // namespace vantrel_app

namespace vantrel_app {
namespace {

TEST(WeaponSwapFeedSlot, OnlySlotsZeroToThreeAreStored) {
  vantrel::ui::WeaponSwapFeed feed;
  EXPECT_EQ(feed.pendingSlot, -1);
  EXPECT_EQ(feed.describeText(), "");  // no hook: an empty text
  EXPECT_TRUE(feed.setPendingSlot(3));
  EXPECT_FALSE(feed.setPendingSlot(4));
  EXPECT_FALSE(feed.setPendingSlot(-1));
  EXPECT_EQ(feed.pendingSlot, 3);
  feed.describe = [] { return std::string("set 2"); };
  EXPECT_EQ(feed.describeText(), "set 2");
}

}  // namespace
}  // namespace vantrel_app
