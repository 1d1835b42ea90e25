#include "app/scene.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// A scene that records the calls of the key-to-stick routine.
class RecordingScene : public Scene {
 public:
  std::vector<std::string> calls;
  bool functionKeyAnswer = true;

  void stick(float x, float y) override {
    char text[64];
    std::snprintf(text, sizeof text, "stick(%.3f,%.3f)", x, y);
    calls.emplace_back(text);
  }
  bool navigateBack() override {
    calls.emplace_back("navigateBack");
    return true;
  }
  void openChat() override { calls.emplace_back("openChat"); }
  void digitKey(int digit) override { calls.push_back("digitKey(" + std::to_string(digit) + ")"); }
  bool functionKey(const char* name) override {
    calls.push_back(std::string("functionKey(") + name + ")");
    return functionKeyAnswer;
  }

  bool init(const SceneContext&) override { return true; }
  void update(float) override {}
  void render(int, uint32_t, uint32_t) override {}
  void drawOverlay(int, int) override {}
  bool overlayEnabled() override { return false; }
  void reserved() override {}
  void touchPointer(int, float, float, int) override {}
  void setDisplayValue(double) override {}
  void setPointerIsMouse(bool) override {}
  void surfaceLost() override {}
  bool surfaceCreated(const SceneContext&) override { return true; }
  void backgroundTick(int64_t, int64_t) override {}
  void pause() override {}
  void resume() override {}
  void setBackground(bool) override {}
  int backgroundTickIntervalMs() override { return 0; }
  bool keepsPlayingInBackground() override { return false; }
  bool drawBackgroundCard(int, uint32_t, uint32_t, bool) override { return false; }
  void hideBackgroundCard() override {}
  void trimMemory(int) override {}
  bool windowSettings(double*, int*, int*, int*) override { return false; }
  int frameCapFps() override { return 0; }
  double frameCapMs(double) override { return 0; }
  bool framePacing() override { return false; }
  bool vsync() override { return true; }
  bool requestQualityStep(double) override { return false; }
  bool showFpsLine() override { return false; }
  void frameStats(double, double, double, double) override {}
  void setDisplayPacing(int, double, double) override {}
  void wheelZoom(float, float, float) override {}
  void pointerMove(float, float, uint8_t, int) override {}
  void pointerButton(int, float, float, bool, int, bool) override {}
  void wheel(float, float, float, int) override {}
  bool key(const char*, bool, bool, int) override { return false; }
  void character(uint32_t) override {}
  bool textFieldKey(const char*) override { return false; }
  void captureLost() override {}
  void pointerLeave() override {}
  void resize(int, int) override {}
  void setSafeArea(float, float, float, float) override {}
  void shutdown() override {}
};

struct Press {
  const char* name;
  bool down = true;
  bool repeat = false;
  int modifiers = 0;
};

struct MapCase {
  const char* title;
  KeyMapOptions options;
  std::vector<Press> presses;
  bool lastResult;                  // result of the last press
  std::vector<std::string> calls;  // every call, in order
};

const KeyMapOptions kShell{true, false, false};    // the desktop shell's touch layout
const KeyMapOptions kScene{false, false, true};    // the world scene without world input
const KeyMapOptions kReserve{false, true, false};  // F5, F11, F12 reserved

TEST(SceneMapKey, Table) {
  const MapCase cases[] = {
      {"arrow press deflects the stick", kScene, {{"ArrowLeft"}}, true, {"stick(-1.000,0.000)"}},
      {"diagonal has unit length", kScene, {{"ArrowLeft"}, {"ArrowUp"}}, true,
       {"stick(-1.000,0.000)", "stick(-0.707,-0.707)"}},
      {"auto-repeat changes nothing", kScene, {{"ArrowRight"}, {"ArrowRight", true, true}}, true,
       {"stick(1.000,0.000)"}},
      {"release centres the stick", kScene, {{"ArrowDown"}, {"ArrowDown", false}}, true,
       {"stick(0.000,1.000)", "stick(0.000,0.000)"}},
      {"opposite keys cancel", kScene, {{"ArrowLeft"}, {"ArrowRight"}}, true,
       {"stick(-1.000,0.000)", "stick(0.000,0.000)"}},
      {"release of a key never pressed", kScene, {{"ArrowUp", false}}, true, {}},
      {"WASD drive the stick when asked", kShell, {{"KeyW"}, {"KeyD"}}, true,
       {"stick(0.000,-1.000)", "stick(0.707,-0.707)"}},
      {"without WASD a letter is a function key", kScene, {{"KeyW"}}, true, {"functionKey(KeyW)"}},
      {"Alt press ignored while modifier-sensitive", kScene, {{"ArrowLeft", true, false, kModAlt}}, false, {}},
      {"Control press ignored while modifier-sensitive", kScene, {{"ArrowLeft", true, false, kModControl}}, false,
       {}},
      {"modifiers do not matter otherwise", kShell, {{"ArrowLeft", true, false, kModControl | kModAlt}}, true,
       {"stick(-1.000,0.000)"}},
      {"release with a modifier still releases", kScene, {{"ArrowLeft"}, {"ArrowLeft", false, false, kModAlt}},
       true, {"stick(-1.000,0.000)", "stick(0.000,0.000)"}},
      {"Escape is back navigation", kShell, {{"Escape"}}, true, {"navigateBack"}},
      {"repeated Escape is used but not acted on", kShell, {{"Escape", true, true}}, true, {}},
      {"Escape release", kShell, {{"Escape", false}}, false, {}},
      {"Enter opens the chat", kShell, {{"Enter"}, {"NumpadEnter"}}, true, {"openChat", "openChat"}},
      {"digit row presses quick slots", kShell, {{"Digit1"}, {"Digit9"}, {"Digit0"}, {"Minus"}, {"Equal"}}, true,
       {"digitKey(0)", "digitKey(8)", "digitKey(9)", "digitKey(10)", "digitKey(11)"}},
      {"digit with Control falls through", kShell, {{"Digit3", true, false, kModControl}}, false, {}},
      {"digit with Alt is plain while not modifier-sensitive", kShell, {{"Digit3", true, false, kModAlt}}, true,
       {"digitKey(2)"}},
      {"digit with Alt falls through while modifier-sensitive", kScene, {{"Digit3", true, false, kModAlt}}, false,
       {}},
      {"repeated digit", kShell, {{"Digit2", true, true}}, true, {}},
      {"function keys", kShell, {{"F1"}, {"F24"}, {"KeyQ"}}, true,
       {"functionKey(F1)", "functionKey(F24)", "functionKey(KeyQ)"}},
      {"reserved function keys stay with the shell", kReserve, {{"F5"}, {"F11"}, {"F12"}}, false, {}},
      {"F5 is a function key when not reserved", kShell, {{"F5"}}, true, {"functionKey(F5)"}},
      {"repeated function key is used without a call", kShell, {{"F2", true, true}}, true, {}},
      {"function key with Control", kShell, {{"F2", true, false, kModControl}}, false, {}},
      {"not function or letter keys", kShell, {{"Fx"}, {"F123"}, {"Key"}, {"Space"}, {"Tab"}}, false, {}},
      {"releases of other keys", kShell, {{"F1", false}, {"Enter", false}, {"Digit1", false}}, false, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.title);
    RecordingScene scene;
    KeyboardMoveBlock block;
    bool result = false;
    for (const auto& p : c.presses) result = scene.mapKey(p.name, p.down, p.repeat, p.modifiers, block, c.options);
    EXPECT_EQ(result, c.lastResult);
    EXPECT_EQ(scene.calls, c.calls);
  }
}

TEST(SceneMapKey, FunctionKeyAnswerIsReturnedAndBlockKeepsState) {
  RecordingScene scene;
  scene.functionKeyAnswer = false;
  KeyboardMoveBlock block;
  EXPECT_FALSE(scene.mapKey("F3", true, false, 0, block, kShell));
  EXPECT_TRUE(scene.mapKey("KeyA", true, false, 0, block, kShell));
  EXPECT_EQ(block.left, 1);
  EXPECT_EQ(block.x, -1.0f);
  EXPECT_EQ(block.y, 0.0f);
  // An Alt press while modifier-sensitive is not stored.
  EXPECT_FALSE(scene.mapKey("ArrowUp", true, false, kModAlt, block, kScene));
  EXPECT_EQ(block.up, 0);
}

class CountingScene : public RecordingScene {
 public:
  explicit CountingScene(int id) : id(id) {}
  int id;
};

TEST(SceneRegistry, LastFactoryWinsUnknownNamesGiveNull) {
  auto& registry = SceneRegistry::instance();
  const size_t before = registry.size();
  SceneRegistry::registerScene("test-scene", [] { return std::make_unique<CountingScene>(1); });
  SceneRegistry::registerScene("test-scene", [] { return std::make_unique<CountingScene>(2); });
  EXPECT_EQ(registry.size(), before + 1);
  auto scene = SceneRegistry::create("test-scene");
  ASSERT_NE(scene, nullptr);
  EXPECT_EQ(static_cast<CountingScene*>(scene.get())->id, 2);
  EXPECT_NE(SceneRegistry::create("test-scene").get(), scene.get());  // a new scene per call

  EXPECT_EQ(SceneRegistry::create("Test-Scene"), nullptr);
  EXPECT_EQ(SceneRegistry::create(""), nullptr);
  EXPECT_EQ(registry.size(), before + 1);

  SceneRegistry::registerScene("test-null", [] { return std::unique_ptr<Scene>(); });
  EXPECT_EQ(SceneRegistry::create("test-null"), nullptr);
}

TEST(SceneContextDefaults, StartValues) {
  SceneContext c;
  EXPECT_EQ(c.width, 0);
  EXPECT_EQ(c.height, 0);
  EXPECT_EQ(c.rendererKind, 0);
  EXPECT_EQ(c.locale, "en");
  EXPECT_EQ(c.uiScale, 0.0f);
  EXPECT_EQ(c.insetLeft + c.insetTop + c.insetRight + c.insetBottom, 0.0f);
  EXPECT_EQ(c.platformData, nullptr);
  EXPECT_EQ(c.platformHost, nullptr);
  EXPECT_EQ(c.uiMode, 0);
}

TEST(BundleDataDir, NeedsARegularBundleFile) {
  const fs::path root = fs::path(::testing::TempDir()) / ("bundle-" + std::to_string(::getpid()));
  fs::remove_all(root);
  fs::create_directories(root / "with");
  fs::create_directories(root / "without");
  fs::create_directories(root / "dirnamed/bundle.json");
  std::ofstream(root / "with/bundle.json") << "{}";
  std::ofstream(root / "plainfile") << "x";
  fs::create_directories(root / "linked");
  fs::create_symlink(root / "with/bundle.json", root / "linked/bundle.json");

  struct Case {
    std::string path;
    bool expect;
  } cases[] = {
      {"", false},
      {(root / "with").string(), true},
      {(root / "with").string() + "/", true},
      {(root / "without").string(), false},
      {(root / "dirnamed").string(), false},
      {(root / "plainfile").string(), false},
      {(root / "missing").string(), false},
      {(root / "linked").string(), true},  // a link to a regular file counts
  };
  for (const auto& c : cases) EXPECT_EQ(isBundleDataDir(c.path), c.expect) << c.path;
  fs::remove_all(root);
}

}  // namespace
