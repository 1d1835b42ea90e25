// The world scene's input operations on a scene in the world (UI started, no
// screen shown): zoom, the camera drag and the right click after it, Escape
// and the swallowed right release, the touch camera fingers, the tap, the
// bot-sleep wake, the key verbs and the clicks.
#include <gtest/gtest.h>

#include <cmath>

#include "app/desktop/cursors.h"
#include "app/world/world_scene.h"
#include "game/intents/messages.h"
#include "tests/app/log_capture.h"

using namespace vantrel_app;

namespace {

// A scene in the world with a settable clock and the desktop or touch layout.
struct InputSceneRig {
  explicit InputSceneRig(bool desktop = true) {
    scene.uiStarted = true;
    scene.phase = WorldPhase::InWorld;
    scene.inWorld = true;
    scene.ownId = 1;
    scene.context.width = 800;
    scene.context.height = 600;
    scene.context.uiScale = 2.0f;
    scene.context.uiMode = desktop ? 1 : 0;
    scene.ui.setDesktopLayout(desktop);
    scene.clock = [this] { return t; };
    scene.lastCamera.valid = true;
    scene.camDistance = 55.0f;
  }
  void addEntity(int64_t id, const std::string& kind, int64_t owner = 0, const std::string& name = "") {
    RemoteEntities::Info info;
    info.id = id;
    info.kind = kind;
    info.ownerId = owner;
    info.name = name;
    scene.remoteEntities.entities[id] = info;
  }
  double t = 100.0;
  WorldScene scene;
};

}  // namespace

TEST(WorldInputScene, WheelAndZoomGesture) {
  InputSceneRig rig;
  rig.scene.wheel(3.0f, 10, 10, 0);
  EXPECT_FLOAT_EQ(rig.scene.camDistance, 31.0f);
  rig.scene.wheelZoom(-3.0f, -1, -1);
  EXPECT_FLOAT_EQ(rig.scene.camDistance, 62.5f);
  for (int i = 0; i < 40; ++i) rig.scene.wheel(-3.0f, 10, 10, 0);
  EXPECT_FLOAT_EQ(rig.scene.camDistance, 190.0f);
  // Outside the world phase the wheel leaves the camera alone.
  rig.scene.phase = WorldPhase::Connecting;
  rig.scene.wheel(3.0f, 10, 10, 0);
  EXPECT_FLOAT_EQ(rig.scene.camDistance, 190.0f);
  rig.scene.uiStarted = false;
  rig.scene.phase = WorldPhase::InWorld;
  rig.scene.wheelZoom(3.0f, 10, 10);
  EXPECT_FLOAT_EQ(rig.scene.camDistance, 190.0f);
}

TEST(WorldInputScene, RightDragTurnsTheCameraAndHoldsTheRightClick) {
  InputSceneRig rig;
  rig.addEntity(9, "transport", 1);  // the own transport: a right click opens its menu
  rig.scene.worldFlows.tapAnswer.entityId = 9;
  const float yaw = float(rig.scene.camYaw);
  // A right drag of 100 pixels at a desktop pixel scale of 2.
  rig.scene.pointerButton(1, 100, 100, false, 0, false);
  rig.scene.pointerMove(200, 100, 2, 0);
  EXPECT_NEAR(rig.scene.camYaw - yaw, 100.0 / 2.0 * 0.005, 1e-6);
  rig.scene.pointerMove(200, 900, 2, 0);  // the pitch stops at 1.3
  EXPECT_FLOAT_EQ(rig.scene.camPitch, 1.3f);
  rig.scene.pointerButton(1, 200, 900, true, 0, false);
  EXPECT_EQ(rig.scene.ui.companionMenuOpened(), -1);  // the release ended the drag
  // A right click within 0.4 s of the drag does nothing; after it, it runs.
  rig.t += 0.3;
  rig.scene.pointerButton(1, 200, 900, false, 0, false);
  rig.scene.pointerButton(1, 200, 900, true, 0, false);
  EXPECT_EQ(rig.scene.ui.companionMenuOpened(), -1);
  rig.t += 0.2;
  rig.scene.pointerButton(1, 200, 900, false, 0, false);
  rig.scene.pointerButton(1, 200, 900, true, 0, false);
  EXPECT_EQ(rig.scene.ui.companionMenuOpened(), 2);
  EXPECT_EQ(rig.scene.combat.targetId, 9);
}

TEST(WorldInputScene, EscapeAndTheRightPressCancelTargeting) {
  InputSceneRig rig;
  rig.scene.gameState.itemOnItem.slot = 4;
  rig.scene.key("Escape", true, false, 0);
  EXPECT_EQ(rig.scene.gameState.itemOnItem.slot, -1);

  // A right press that cancels swallows its release: no right click.
  rig.addEntity(9, "transport", 1);
  rig.scene.worldFlows.tapAnswer.entityId = 9;
  rig.scene.gameState.bagSelection.slot = 2;
  rig.scene.pointerButton(1, 5, 5, false, 0, false);
  EXPECT_EQ(rig.scene.gameState.bagSelection.slot, -1);
  rig.scene.pointerButton(1, 5, 5, true, 0, false);
  EXPECT_EQ(rig.scene.ui.companionMenuOpened(), -1);
  EXPECT_FALSE(rig.scene.pointer.swallowRightRelease);
}

TEST(WorldInputScene, TheCursorHookHearsEachChangeOnce) {
  InputSceneRig rig;
  std::vector<std::pair<int, bool>> calls;
  vantrel::desktop::cursorHook() = [&](uint8_t kind, bool pressed) { calls.emplace_back(kind, pressed); };
  rig.addEntity(7, "mob");
  rig.scene.remoteEntities.entities[7].hp = 10;
  rig.scene.worldFlows.tapAnswer.entityId = 7;
  rig.scene.pointerMove(50, 50, 0, 0);
  rig.scene.pointerMove(51, 50, 0, 0);  // within 0.08 s: no new pick
  rig.t += 0.1;
  rig.scene.pointerMove(52, 50, 0, 0);  // the same kind: no new call
  rig.scene.gameState.itemOnItem.slot = 3;
  rig.scene.updateCursor();
  vantrel::desktop::cursorHook() = nullptr;
  EXPECT_EQ(calls,
            (std::vector<std::pair<int, bool>>{{kCursorAttack, false}, {kCursorTargetPending, false}}));
}

TEST(WorldInputScene, TouchPinchThirdFingerAndTap) {
  InputSceneRig rig(false);
  WorldScene& s = rig.scene;
  // Two fingers 100 px apart; 8 dp at 2 px/dp is 16 px before the pinch starts.
  s.touchPointer(1, 100, 300, 0);
  s.touchPointer(2, 200, 300, 0);
  s.touchPointer(2, 215, 300, 2);
  EXPECT_FLOAT_EQ(s.camDistance, 55.0f);
  s.touchPointer(2, 220, 300, 2);  // 20 px: zoom in by 20 / 2 * 0.35
  EXPECT_NEAR(s.camDistance, 55.0f - 3.5f, 1e-4);
  // A third finger does not disturb the pinch and takes over a lifted one.
  s.touchPointer(3, 400, 400, 0);
  s.touchPointer(3, 420, 400, 2);
  EXPECT_NEAR(s.camDistance, 51.5f, 1e-4);
  s.touchPointer(1, 100, 300, 1);
  EXPECT_EQ(s.touch.first.id, 2);
  EXPECT_EQ(s.touch.second.id, 3);
  s.touchPointer(2, 220, 300, 1);
  s.touchPointer(3, 420, 400, 1);
  EXPECT_EQ(s.worldTaps, 0);  // no tap after a two-finger gesture

  // A tap within the 10 dp slop taps; beyond it the finger turns the camera.
  s.touchPointer(4, 300, 300, 0);
  s.touchPointer(4, 315, 310, 2);
  s.touchPointer(4, 315, 310, 1);
  EXPECT_EQ(s.worldTaps, 1);
  const double yaw = s.camYaw;
  s.touchPointer(5, 300, 300, 0);
  s.touchPointer(5, 330, 300, 2);
  s.touchPointer(5, 330, 300, 1);
  EXPECT_EQ(s.worldTaps, 1);
  EXPECT_NEAR(s.camYaw - yaw, 30.0 / 2.0 * 1.0 * 0.005, 1e-6);
}

TEST(WorldInputScene, TheFirstPressUnderTheBotSleepDimOnlyWakes) {
  InputSceneRig rig(false);
  WorldScene& s = rig.scene;
  s.botSleep = true;
  s.touchPointer(1, 300, 300, 0);
  EXPECT_FALSE(s.botSleep);
  s.touchPointer(1, 300, 300, 2);
  s.touchPointer(1, 300, 300, 1);
  EXPECT_EQ(s.worldTaps, 0);
  EXPECT_EQ(s.touch.first.id, -1);
  s.touchPointer(1, 300, 300, 0);  // the next press counts again
  s.touchPointer(1, 300, 300, 1);
  EXPECT_EQ(s.worldTaps, 1);
}

TEST(WorldInputScene, StickHeadingFromTheLockAndTheKeys) {
  InputSceneRig rig(false);
  WorldScene& s = rig.scene;
  EXPECT_FALSE(s.stickHeading().has);
  s.stick(1.0f, 0.0f);
  EXPECT_NEAR(s.stickHeading().angle, float(M_PI / 2), 1e-6);
  s.stick(0.0f, 0.0f);
  s.stickLock = true;
  s.touch.lockHeading = 0.7f;
  EXPECT_FLOAT_EQ(s.stickHeading().angle, 0.7f);
  s.worldFlows.botActive = true;  // the bot steers
  EXPECT_FALSE(s.stickHeading().has);
  // A held stick inside the dead zone keeps the held heading while holding.
  s.worldFlows.botActive = false;
  s.stickPointer = 3;
  s.touch.stickOriginX = s.touch.stickX = 100;
  s.touch.stickOriginY = 100;
  s.touch.stickY = 90;  // 10 px of a 78 px radius: inside 15 %
  EXPECT_FALSE(s.stickHeading().has);
  s.touch.holdHeading = true;
  s.touch.heldHeading = 0.7f;
  EXPECT_FLOAT_EQ(s.stickHeading().angle, 0.7f);
  s.touch.stickY = 50;
  EXPECT_NEAR(s.stickHeading().angle, 0.0f, 1e-6);
}

// W, A, S and D held on the ground are the keyboard's stick: the movement
// request follows them, and a lost capture lets go of them.
TEST(WorldInputScene, HeldKeysAreTheMovementRequest) {
  InputSceneRig rig;
  WorldScene& s = rig.scene;
  struct Step {
    const char* key;
    bool down;
    bool requested;
    float heading;
  };
  for (const Step& step : {Step{"KeyW", true, true, 0.0f}, Step{"KeyD", true, true, float(M_PI / 4)},
                           Step{"KeyW", false, true, float(M_PI / 2)}, Step{"KeyA", true, false, 0.0f},
                           Step{"KeyS", true, true, float(M_PI)}}) {
    SCOPED_TRACE(std::string(step.key) + (step.down ? " down" : " up"));
    s.key(step.key, step.down, false, 0);
    s.movementRequest();
    EXPECT_EQ(s.movementInput.requested, step.requested);
    if (step.requested) {
      EXPECT_NEAR(s.movementInput.heading, step.heading, 1e-6);
      EXPECT_EQ(s.movementInput.strength, 1.0);
    }
  }
  s.captureLost();
  s.movementRequest();
  EXPECT_FALSE(s.movementInput.requested);
}

TEST(WorldInputScene, KeyVerbs) {
  InputSceneRig rig;
  WorldScene& s = rig.scene;
  LogCapture log;
  EXPECT_FALSE(s.runKeyAction("slot:11"));
  EXPECT_TRUE(s.runKeyAction("slot-up"));
  EXPECT_TRUE(s.runKeyAction("hide-actors:1"));
  EXPECT_TRUE(s.pointer.holdToHide);
  EXPECT_TRUE(s.runKeyAction("hide-actors:0"));
  EXPECT_FALSE(s.pointer.holdToHide);
  EXPECT_TRUE(s.runKeyAction("voice-ptt:1"));
  EXPECT_TRUE(s.gameState.partyVoice.pushToTalkHeld);
  s.captureLost();  // a lost capture lets go of push-to-talk
  EXPECT_FALSE(s.gameState.partyVoice.pushToTalkHeld);
  EXPECT_FALSE(s.runKeyAction("dance"));
  EXPECT_EQ(log.lines("VantrelWorld"), std::vector<std::string>{"pc command not ported yet: dance"});
  s.inWorld = false;
  EXPECT_FALSE(s.runKeyAction("slot-up"));
}

TEST(WorldInputScene, ClicksSelectThenAttackAndLogTheirAction) {
  InputSceneRig rig;
  WorldScene& s = rig.scene;
  LogCapture log;
  rig.addEntity(7, "mob");
  s.remoteEntities.entities[7].hp = 10;
  rig.addEntity(8, "npc");
  s.worldFlows.tapAnswer.entityId = 7;
  s.pcClick(10, 20, 0, false);
  EXPECT_EQ(s.combat.targetId, 7);
  s.pcClick(10, 20, 0, false);
  s.worldFlows.tapAnswer.entityId = 8;
  s.pcClick(30, 40, 0, false);
  s.pcClick(30, 40, 0, true);  // a double click on the selected NPC talks once
  EXPECT_EQ(s.worldFlows.npcTalks, 1);
  EXPECT_EQ(s.worldFlows.lastTalkNpc, 8);
  s.worldFlows.tapAnswer = {};
  s.worldFlows.tapAnswer.ground = true;
  s.pcClick(1, 1, 0, false);  // the ground: nothing
  EXPECT_EQ(
      log.lines("VantrelWorld"),
      (std::vector<std::string>{
          "pc click (10,20) -> 7 action 2 mods 0 dbl 0", "pc click (10,20) -> 7 action 1 mods 0 dbl 0",
          "pc click (30,40) -> 8 action 3 mods 0 dbl 0", "pc click (30,40) -> 8 action 3 mods 0 dbl 1"}));
}

TEST(WorldInputScene, AStunnedPickupIsRefusedWithItsReason) {
  InputSceneRig rig;
  WorldScene& s = rig.scene;
  s.combat.hardStatusUntil = 1e12;
  EXPECT_TRUE(s.outboundBlocked(vantrel::game::intents::code::MoveIntent));
  EXPECT_TRUE(s.worldFlows.lastPickupRefusal.empty());
  EXPECT_TRUE(s.outboundBlocked(vantrel::game::intents::code::PickupIntent));
  EXPECT_EQ(s.worldFlows.lastPickupRefusalKey, "UIIT_MSG_STRGERR_CANNOT_BE_PICKED");
  EXPECT_EQ(s.worldFlows.lastPickupRefusal, "hard status (stun / freeze / sleep)");
}
