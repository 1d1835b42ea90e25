// Languages, relayout, surface, the frame update, the hidden mode and the
// facade's own operations of a started UI.
#include <chrono>
#include <cmath>
#include <filesystem>
#include <thread>

#include "game/model/events/job_suit.h"
#include "game/state/game_state.h"
#include "rml/context.h"
#include "ui/src/framework/window.h"
#include "ui/src/hud/buff_texts.h"
#include "ui/src/integration/render_interface.h"
#include "ui/src/windows/action_catalog.h"
#include "ui_system_fixture.h"

namespace vantrel::ui::test {
namespace {

// A window that counts the frame's calls.
class FrameWindow : public Window {
 public:
  FrameWindow(WindowHost* host, WindowId id, std::string path) : Window(host, id, std::move(path)) {}
  void layout() override { ++layouts; }
  void refresh(bool) override { ++refreshes; }
  void tick(double) override { ++ticks; }
  void afterLayout() override { ++afterLayouts; }
  bool useItem(int slot) override { return used = slot == 7; }
  int layouts = 0, refreshes = 0, ticks = 0, afterLayouts = 0;
  bool used = false;
};

float lengthOf(rml::Element* element, const char* property) {
  const rml::PropertyValue* value = element ? element->GetLocalProperty(property) : nullptr;
  return value ? value->number : -1.0f;
}

class UiSystemTest : public UiFolderTest {
 protected:
  void SetUp() override {
    UiFolderTest::SetUp();
    copyFonts();
  }
  // A UI with a test HUD document served from disk.
  bool startWithHud(UiSystem& ui, const std::string& body) {
    data.write("ui/hud/hud.rml", "<rml><head></head><body>" + body + "</body></rml>");
    useDiskFiles(ui);
    return start(ui);
  }
  // Attaches a game with windows of the given ids (documents written here).
  std::vector<FrameWindow*> attach(UiSystem& ui, std::initializer_list<WindowId> ids,
                                   bool withDocuments = true) {
    std::vector<std::unique_ptr<Window>> windows;
    std::vector<FrameWindow*> out;
    for (WindowId id : ids) {
      const std::string path = "windows/w" + std::to_string(int(id)) + ".rml";
      if (withDocuments) data.write("ui/" + path, std::string("<rml><body><div>w</div></body></rml>"));
      auto window = std::make_unique<FrameWindow>(&ui.impl().host, id, path);
      out.push_back(window.get());
      windows.push_back(std::move(window));
    }
    ui.attachWindowsForTest(ui.impl().context, &game, std::move(windows));
    return out;
  }
  game::GameState game;
  double clock = 1000;
};

TEST_F(UiSystemTest, LanguageCodesAreComparedExactly) {
  writeStrings("strings/en.vst", {{"k", "en"}});
  writeStrings("strings/de.vst", {{"k", "de"}});
  UiSystem ui;
  ASSERT_TRUE(start(ui));
  struct LanguageCase {
    const char* code;
    const char* chosen;
  };
  for (const LanguageCase& c :
       {LanguageCase{"de", "de"}, LanguageCase{"de-DE", "en"}, LanguageCase{"", "en"},
        LanguageCase{"DE", "en"}, LanguageCase{"fr", "en"}, LanguageCase{"ar", "en"}}) {
    SCOPED_TRACE(c.code);
    ui.setLanguage(c.code);
    EXPECT_EQ(ui.language(), c.chosen);
    EXPECT_EQ(ui.impl().host.language, c.chosen);
    EXPECT_EQ(ui.text("k"), c.chosen);
  }
}

TEST_F(UiSystemTest, DesktopFileStandsBehindTheUiFile) {
  writeStrings("strings/en.vst", {{"both", "ui"}});
  writeStrings("pc/strings/en.vst", {{"both", "pc"}, {"desk", "only pc"}});
  for (bool desktop : {false, true}) {
    SCOPED_TRACE(desktop);
    UiSystem ui;
    ui.setPcMode(desktop);
    ASSERT_TRUE(start(ui));
    EXPECT_EQ(ui.text("both"), "ui");
    EXPECT_EQ(ui.text("desk"), desktop ? "only pc" : "desk");
  }
}

TEST_F(UiSystemTest, GameTextsFollowTheLanguage) {
  writeStrings("strings/en.vst", {{"k", "en"}});
  writeStrings("strings/de.vst", {{"k", "de"}});
  data.write("game/texts_de.vst", game::encodeStringPack({{"Wolf", "Wolf (de)"}}));
  data.write("game/texts_en.vst", game::encodeStringPack({{"Wolf", "never read"}}));
  UiSystem ui;
  ASSERT_TRUE(start(ui));
  ui.setGameDataDir(data.file("game"));
  EXPECT_EQ(ui.gameText("Wolf"), "Wolf");  // "en" reads no game-text file
  auto pack = std::make_shared<game::StringTable>();
  const auto packBytes = game::encodeStringPack({{"Bear", "Bear (pack)"}, {"Wolf", "Wolf (pack)"}});
  ASSERT_TRUE(pack->loadBytes(packBytes.data(), packBytes.size()));
  ui.addTextPack("de", pack);
  ui.setLanguage("de");
  EXPECT_EQ(ui.gameText("Wolf"), "Wolf (de)");
  EXPECT_EQ(ui.gameText("Bear"), "Bear (pack)");  // the text pack stands behind the file
  EXPECT_EQ(ui.gameText("Fox"), "Fox");
  EXPECT_EQ(ui.gameText(""), "");
}

// The catalog loader thread also reads the buff text table, so the first buff
// tooltip does not read the file on the main thread: once the load is ready the
// table answers even after the file is gone.
TEST_F(UiSystemTest, CatalogLoadPreloadsTheBuffTexts) {
  resetBuffTextTableForTest();
  data.write("game/bufftext_en.json", std::string(R"({"SHIELD": {"n": "Shield", "t": 30000}})"));
  UiSystem ui;
  ASSERT_TRUE(start(ui));
  ui.setGameDataDir(data.file("game"));
  ui.startCatalogJob(data.file("ui/game"));
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!ui.catalogJobDone() && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  ASSERT_TRUE(ui.catalogJobDone());
  std::filesystem::remove(data.file("game/bufftext_en.json"));
  const BuffText* entry = buffTextTable(data.file("game"), "SHIELD");
  ASSERT_NE(entry, nullptr);
  EXPECT_EQ(entry->name, "Shield");
  EXPECT_FLOAT_EQ(buffDurationSeconds(data.file("game"), "SHIELD"), 30.0f);
  resetBuffTextTableForTest();
}

TEST_F(UiSystemTest, FontResourcesAreReleasedOnlyForADesktopScriptChange) {
  writeStrings("strings/en.vst", {{"k", "en"}});
  writeStrings("strings/de.vst", {{"k", "de"}});
  writeStrings("strings/ru.vst", {{"k", "ru"}});
  for (bool desktop : {true, false}) {
    SCOPED_TRACE(desktop);
    UiSystem ui;
    ui.setPcMode(desktop);
    ASSERT_TRUE(start(ui));
    ui.setLanguage("en");
    const uint32_t base = ui.impl().fontReleases;
    ui.setLanguage("ru");
    EXPECT_EQ(ui.impl().fontReleases, base + (desktop ? 1 : 0));
    ui.setLanguage("en");
    const uint32_t back = ui.impl().fontReleases;
    ui.setLanguage("de");
    EXPECT_EQ(ui.impl().fontReleases, back);
  }
}

TEST_F(UiSystemTest, LanguageSwitchRewritesHudTextsOnlyWhenChanged) {
  writeStrings("strings/en.vst", {{"hud.hi", "Hello"}, {"same", "Same"}});
  writeStrings("strings/de.vst", {{"hud.hi", "Hallo & <mehr>"}, {"same", "Same"}});
  UiSystem ui;
  ASSERT_TRUE(startWithHud(ui,
                           "<div id=\"hi\" data-i18n=\"hud.hi\">?</div><div id=\"s\" data-i18n=\"same\"/>"
                           "<div id=\"none\" data-i18n=\"missing.key\">x</div>"));
  rml::Document* hud = ui.impl().hudDocument;
  EXPECT_EQ(hud->GetElementById("hi")->GetInnerRML(), "Hello");
  EXPECT_EQ(hud->GetElementById("none")->GetInnerRML(), "");
  rml::Element* same = hud->GetElementById("s");
  same->SetInnerRML("written by hand");  // an unchanged translation is not written again
  ui.impl().relocalizeHud();
  EXPECT_EQ(same->GetInnerRML(), "written by hand");
  ui.setLanguage("de");  // a switch starts the cache afresh
  EXPECT_EQ(hud->GetElementById("hi")->GetInnerRML(), "Hallo &amp; &lt;mehr&gt;");
  EXPECT_EQ(same->GetInnerRML(), "Same");
}

TEST_F(UiSystemTest, SurfaceMetricsAndTheHiddenLogo) {
  UiSystem ui;
  ASSERT_TRUE(start(ui));
  EXPECT_NEAR(ui.uiScale(), 720.0f / 412.0f, 1e-4);
  float w = 0, h = 0;
  ui.layoutPair(w, h);
  EXPECT_NEAR(w, 732.44f, 0.01f);
  ui.impl().setUiHidden(true, true);
  rml::Element* logo = ui.impl().hideUiDocument->GetElementById("hlogo");
  EXPECT_NEAR(lengthOf(logo, "width"), 109.87f, 0.01f);
  EXPECT_NEAR(lengthOf(logo, "height"), 25.19f, 0.01f);
  EXPECT_NEAR(lengthOf(logo, "right"), 14, 1e-4);
  struct SurfaceCase {
    int width, height;
    float insets[4];
    float logoWidth, right, bottom, usableWidth, usableHeight;
  };
  for (const SurfaceCase& c : {SurfaceCase{2900, 1000, {0, 0, 0, 0}, 210, 14, 12, 2900, 1000},
                               SurfaceCase{600, 400, {0, 30, 20, 10}, 104, 34, 22, 580, 360},
                               SurfaceCase{800, 600, {900, 0, 0, 700}, 120, 14, 612, 0, 0},
                               SurfaceCase{800, 600, {-50, -5, 0, 0}, 120, 14, 12, 800, 600}}) {
    SCOPED_TRACE(c.width);
    ui.resize(c.width, c.height, c.insets[0], c.insets[1], c.insets[2], c.insets[3], 1);
    EXPECT_FLOAT_EQ(lengthOf(logo, "width"), c.logoWidth);
    EXPECT_FLOAT_EQ(lengthOf(logo, "right"), c.right);
    EXPECT_FLOAT_EQ(lengthOf(logo, "bottom"), c.bottom);
    EXPECT_FLOAT_EQ(ui.layoutMetrics().safeWidth, c.usableWidth);
    EXPECT_FLOAT_EQ(ui.layoutMetrics().safeHeight, c.usableHeight);
  }
  // A requested ratio that is not a positive finite number is automatic.
  for (float ratio : {0.0f, -2.0f, NAN, INFINITY}) {
    ui.resize(1280, 720, 0, 0, 0, 0, ratio);
    EXPECT_NEAR(ui.uiScale(), 720.0f / 412.0f, 1e-4) << ratio;
  }
  ui.setDpRatio(2.5f);
  EXPECT_FLOAT_EQ(ui.uiScale(), 2.5f);
  EXPECT_EQ(ui.impl().context->GetDensityIndependentPixelRatio(), 2.5f);
}

TEST_F(UiSystemTest, WarmupIsRebuiltOnlyWhenAScaleMoves) {
  writeStrings("strings/en.vst", {{"k", "abc"}});
  UiSystem ui;
  ASSERT_TRUE(start(ui));
  rml::Document* warm = ui.impl().warmupDocument;
  ASSERT_NE(warm, nullptr);
  ui.resize(1280, 720, 40, 20, 40, 0, 0);  // the safe area alone
  EXPECT_EQ(ui.impl().warmupDocument, warm);
  game::Settings next = ui.settingsStore().current();
  next.hudScale = 100;
  ui.settingsStore().update(next);
  ui.update(0.016f);  // the options changed: relayout
  EXPECT_FLOAT_EQ(ui.layoutMetrics().hudScaleFactor, 1.0f);
  ui.resize(1280, 720, 40, 20, 40, 0, 0);
  EXPECT_NE(ui.impl().warmupDocument, warm);
}

TEST_F(UiSystemTest, RelayoutReadsTheHudSettings) {
  UiSystem ui;
  ASSERT_TRUE(start(ui));
  struct OptionCase {
    int joystick, action;
    const char* uiScale;
    float joystickFactor, actionFactor, uiScaleValue;
  };
  for (const OptionCase& c :
       {OptionCase{7, -1, "1.25", 1.3f, 1.0f, 1.25f}, OptionCase{1, 1, "normal", 1.15f, 1.1f, 0},
        OptionCase{-1, 9, " 2", 1.0f, 1.2f, 2}}) {
    game::Settings settings;
    settings.joystickSize = c.joystick;
    settings.actionSize = c.action;
    settings.uiScale = c.uiScale;
    settings.hudScale = 120;
    const HudLayoutOptions options = hudControlMetrics(settings, true);
    EXPECT_FLOAT_EQ(options.hudScale, 1.2f);
    EXPECT_TRUE(options.flag);
    EXPECT_FLOAT_EQ(options.joystickFactor, c.joystickFactor);
    EXPECT_FLOAT_EQ(options.actionFactor, c.actionFactor);
    EXPECT_FLOAT_EQ(options.uiScaleSetting, c.uiScaleValue);
  }
  // An unchanged relayout keeps the font caches.
  const uint32_t releases = ui.impl().fontReleases;
  ui.impl().relayoutHud();
  ui.impl().relayoutHud();
  EXPECT_EQ(ui.impl().fontReleases, releases);
}

TEST_F(UiSystemTest, ClosedChatIsLaidOutAndClosedBagIsNot) {
  UiSystem ui;
  ASSERT_TRUE(start(ui));
  auto windows = attach(ui, {WindowId::Chat, WindowId::Bag});
  ui.resize(1000, 700, 0, 0, 0, 0, 1);
  EXPECT_GE(windows[0]->layouts, 1);
  EXPECT_EQ(windows[1]->layouts, 0);
}

TEST_F(UiSystemTest, TouchHudRefresh) {
  writeStrings("strings/en.vst", {{"menu.worldMap", "Weltkarte"}});
  for (bool desktop : {false, true}) {
    SCOPED_TRACE(desktop);
    UiSystem ui;
    ui.setPcMode(desktop);
    ASSERT_TRUE(start(ui));  // the UI's own HUD document
    EXPECT_EQ(countIn("hud.rml is missing elements"), 0u);
    bool lamp = true;
    int gm = 2;
    UiHooks hooks;
    hooks.bugCaptureRunning = [&] { return lamp; };
    hooks.gmLevel = [&] { return gm; };
    ui.setHooks(std::move(hooks));
    game::Settings next = ui.settingsStore().current();
    next.uniqueShown = true;
    ui.settingsStore().update(next);
    attach(ui, {});
    ui.update(0.016f);
    rml::Document* hud = ui.impl().hudDocument;
    if (desktop) {  // the desktop leaves the touch HUD alone
      EXPECT_EQ(hud->GetElementById("mmm-map-t")->GetInnerRML(), "");
      continue;
    }
    EXPECT_EQ(hud->GetElementById("mmm-uq-t")->GetInnerRML(), "Uniques");
    EXPECT_EQ(hud->GetElementById("mmm-map-t")->GetInnerRML(), "Weltkarte");
    EXPECT_EQ(hud->GetElementById("mmm-hide-t")->GetInnerRML(), "Hide minimap");
    EXPECT_EQ(hud->GetElementById("mmm-close-t")->GetInnerRML(), "Close");
    EXPECT_EQ(hud->GetElementById("mmm-uq-c")->GetInnerRML(), "\xE2\x9C\x93");
    EXPECT_FALSE(hud->GetElementById("bug-lamp")->IsClassSet("hidden"));
    EXPECT_FALSE(hud->GetElementById("gm")->IsClassSet("hidden"));
    lamp = false;
    gm = 0;
    ui.update(0.016f);
    EXPECT_TRUE(hud->GetElementById("bug-lamp")->IsClassSet("hidden"));
    EXPECT_TRUE(hud->GetElementById("gm")->IsClassSet("hidden"));
  }
}

TEST_F(UiSystemTest, FrameUpdateBeforeStartDoesNothing) {
  UiSystem ui;
  ui.impl().clockMs = [] { return 5000.0; };
  ui.update(0.016f);
  EXPECT_EQ(ui.impl().nowMs, 0);
  ASSERT_TRUE(start(ui));
  ui.update(0.016f);
  EXPECT_EQ(ui.impl().nowMs, 5000);
  EXPECT_EQ(ui.impl().host.nowMs, 5000);
  EXPECT_GE(ui.memoryStats().updateMs, ui.memoryStats().hudPhaseMs);
}

TEST_F(UiSystemTest, FrameUpdateCallsOnlyOpenWindowsWithDocuments) {
  UiSystem ui;
  ASSERT_TRUE(start(ui));
  auto windows = attach(ui, {WindowId::Chat, WindowId::Bag});
  windows[0]->show();
  windows[1]->open = true;  // open without a document
  windows[1]->document = nullptr;
  const int refreshes = windows[0]->refreshes;
  ui.update(0.016f);
  EXPECT_EQ(windows[0]->refreshes, refreshes + 1);
  EXPECT_EQ(windows[0]->ticks, 1);
  EXPECT_EQ(windows[0]->afterLayouts, 1);
  EXPECT_EQ(windows[1]->refreshes + windows[1]->ticks + windows[1]->afterLayouts, 0);
}

TEST_F(UiSystemTest, JobSuitCastText) {
  writeStrings("strings/en.vst", {{"job.suitOn", "Suit on"}, {"job.suitOff", "Suit off"}});
  UiSystem ui;
  ASSERT_TRUE(start(ui));
  attach(ui, {});
  double gameNow = 0;
  game.clockMs = [&] { return gameNow; };
  game::JobSuitChange suit{true, true, 1000, 12300};
  ui.setJobSuitChange(&suit);
  rml::Document* hud = ui.impl().hudDocument;
  rml::Element* cast = hud->GetElementById("cast");
  rml::Element* name = hud->GetElementById("cast-name");
  auto fill = [&] { return ui.impl().hudView.writtenStyle(hud->GetElementById("cast-fill"), "width"); };
  struct SuitCase {
    double now;
    bool on;
    const char* text;
    const char* fill;
  };
  for (const SuitCase& c :
       {SuitCase{1000 + 6150, true, "Suit on 7s", "50.00%"}, SuitCase{1000, false, "Suit off 13s", "0.00%"},
        SuitCase{99999, true, "Suit on 0s", "100.00%"}}) {
    gameNow = c.now;
    suit.on = c.on;
    ui.update(0.016f);
    EXPECT_FALSE(cast->IsClassSet("hidden"));
    EXPECT_EQ(name->GetInnerRML(), c.text);
    EXPECT_EQ(fill(), c.fill);
  }
  // A cast of the HUD record wins over the suit.
  HudData data;
  data.castLabel = "Fireball";
  data.castProgress = 0.25f;
  ui.setHudData(data);
  ui.update(0.016f);
  EXPECT_EQ(name->GetInnerRML(), "Fireball");
  EXPECT_EQ(fill(), "25.00%");
  // No cast and no running suit change: the bar goes.
  suit.running = false;
  ui.setHudData(HudData{});
  ui.update(0.016f);
  EXPECT_TRUE(cast->IsClassSet("hidden"));
}

// The keyboard the text input reports.
class KeyboardInput : public TextInput {
 public:
  float height = 0;
  int hides = 0;
  void show(const std::string&, const std::string&) override {}
  void hide() override { ++hides; }
  float keyboardHeight() override { return height; }
  void setText(const std::string&) override {}
  bool poll(TextInputEvent&) override { return false; }
  uint32_t session() override { return 1; }
  void setKind(int) override {}
  void setMaxLength(int, bool) override {}
  bool reopen() override { return false; }
  bool peekText(std::string&) override { return false; }
  void setSelection(int, int) override {}
};

TEST_F(UiSystemTest, KeyboardTopFollowsTheKeyboard) {
  UiSystem ui;
  ASSERT_TRUE(start(ui));
  ui.resize(800, 600, 0, 0, 0, 0, 2);
  auto windows = attach(ui, {WindowId::Chat});
  KeyboardInput keyboard;
  ui.setTextInput(&keyboard);
  struct KeyboardCase {
    float height;
    float top;
    int layouts;  // relayouts of the chat window
  };
  int layouts = windows[0]->layouts;
  for (const KeyboardCase& c : {KeyboardCase{1, -1, 0}, KeyboardCase{200, 200, 1}, KeyboardCase{201, 200, 0},
                                KeyboardCase{202, 199, 1}, KeyboardCase{0, -1, 1}}) {
    SCOPED_TRACE(c.height);
    keyboard.height = c.height;
    ui.update(0.016f);
    EXPECT_FLOAT_EQ(ui.keyboardTop(), c.top);
    EXPECT_EQ(windows[0]->layouts - layouts, c.layouts);
    layouts = windows[0]->layouts;
  }
  ui.setTextInput(nullptr);
}

TEST_F(UiSystemTest, HiddenModeHintAndRequests) {
  UiSystem ui;
  ASSERT_TRUE(start(ui));
  double now = 1000;
  ui.impl().clockMs = [&] { return now; };
  ui.requestUiHidden(true);
  ui.update(0.016f);
  ASSERT_TRUE(ui.uiHidden());
  rml::Document* hidden = ui.impl().hideUiDocument;
  ASSERT_NE(hidden, nullptr);
  EXPECT_EQ(hidden->GetElementById("hhintt")->GetInnerRML(),
            "Double-tap the screen with two fingers to show the interface again.");
  EXPECT_TRUE(hidden->IsShown());
  // Every other document but the labels is hidden through its own display.
  EXPECT_NE(ui.impl().hudDocument->GetLocalProperty("display"), nullptr);
  EXPECT_EQ(ui.impl().labelsDocument->GetLocalProperty("display"), nullptr);
  rml::Element* hint = hidden->GetElementById("hhint");
  auto hintShown = [&] {
    const rml::PropertyValue* display = hint->GetLocalProperty("display");
    return display && display->keyword != 0;
  };
  EXPECT_TRUE(hintShown());
  now = 1000 + 3800;
  ui.update(0.016f);
  EXPECT_TRUE(hintShown());  // not at exactly 3800 ms
  now += 1;
  ui.update(0.016f);
  EXPECT_FALSE(hintShown());
  ui.requestUiHidden(false);
  ui.update(0.016f);
  EXPECT_FALSE(ui.uiHidden());
  EXPECT_FALSE(hidden->IsShown());
  EXPECT_EQ(ui.impl().hudDocument->GetLocalProperty("display"), nullptr);
  // The desktop hides without the hint.
  ui.impl().pcLayout = true;
  ui.requestUiHidden(true);
  ui.update(0.016f);
  EXPECT_FALSE(hintShown());
  EXPECT_EQ(ui.impl().hideHintDeadlineMs, 0);
  ui.impl().pcLayout = false;
  // A pre-game screen ends the hide mode and refuses a new one.
  ASSERT_TRUE(ui.showScreen("title"));
  ui.update(0.016f);
  EXPECT_FALSE(ui.uiHidden());
  ui.requestUiHidden(true);
  ui.update(0.016f);
  EXPECT_FALSE(ui.uiHidden());
}

TEST_F(UiSystemTest, LogoTextureIsOwnedByTheHideMode) {
  const std::vector<uint8_t> png = readWholeFile(std::string(VANTREL_TEST_DATA) + "/render/ui_sources.png");
  ASSERT_FALSE(png.empty());
  data.write("ui/startup/logo.png", png);
  UiSystem ui;
  ASSERT_TRUE(start(ui));
  ui.impl().setUiHidden(true, false);
  EXPECT_NE(ui.impl().renderInterface.dynImage("logo"), nullptr);
  ui.impl().setUiHidden(false, false);
  EXPECT_EQ(ui.impl().renderInterface.dynImage("logo"), nullptr);
  // Showing while a pre-game screen is up keeps the logo for the screen.
  ui.impl().setUiHidden(true, false);
  ui.showScreen("title");
  ui.impl().setUiHidden(false, false);
  EXPECT_NE(ui.impl().renderInterface.dynImage("logo"), nullptr);
  // Hiding while a screen is shown does nothing.
  ui.impl().setUiHidden(true, false);
  EXPECT_FALSE(ui.uiHidden());
}

struct TapEvent {
  int id;
  float x, y;
  int phase;
  double t;
};

TEST_F(UiSystemTest, TwoFingerDoubleTap) {
  UiSystem ui;
  ASSERT_TRUE(start(ui));
  ui.resize(800, 600, 0, 0, 0, 0, 1);
  struct TapCase {
    const char* name;
    std::vector<TapEvent> events;
    int request;  // the pending request afterwards
  };
  auto tapAt = [](double t0, double second = 250, double lift = 450) {
    return std::vector<TapEvent>{{1, 100, 100, 0, t0},
                                 {2, 200, 100, 0, t0 + second},
                                 {1, 100, 100, 1, t0 + lift},
                                 {2, 200, 100, 1, t0 + lift}};
  };
  auto join = [](std::vector<TapEvent> a, const std::vector<TapEvent>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
  };
  const std::vector<TapCase> cases = {
      {"double tap", join(tapAt(1000), tapAt(1950)), -1},
      {"second tap too late", join(tapAt(1000), tapAt(2051)), 0},
      {"second finger after 350 ms resets", join(tapAt(1000), tapAt(1950, 350)), 0},
      {"slow lift", join(tapAt(1000, 250, 501), tapAt(2000)), 0},
      {"41 dp slide ends the attempt but keeps the earlier tap",
       join(join(tapAt(1000), {{1, 100, 100, 0, 1500}, {1, 141, 100, 2, 1510}, {1, 141, 100, 1, 1520}}),
            tapAt(1950)),
       -1},
      {"three fingers never tap",
       join(tapAt(1000), {{1, 0, 0, 0, 1950},
                          {2, 0, 0, 0, 1960},
                          {3, 0, 0, 0, 1970},
                          {1, 0, 0, 1, 2000},
                          {2, 0, 0, 1, 2000},
                          {3, 0, 0, 1, 2000}}),
       0},
      {"cancel clears", join(join(tapAt(1000), {{1, 0, 0, 0, 1500}, {1, 0, 0, 3, 1510}}), tapAt(1950)), 0},
  };
  for (const TapCase& c : cases) {
    SCOPED_TRACE(c.name);
    ui.impl().setUiHidden(true, false);
    ui.impl().hideRequest = 0;
    for (const TapEvent& e : c.events) ui.twoFingerTap(e.id, e.x, e.y, e.phase, e.t);
    EXPECT_EQ(ui.impl().hideRequest, c.request);
  }
  // Not hidden: the detector is not fed.
  ui.impl().setUiHidden(false, false);
  ui.impl().hideRequest = 0;
  for (const TapEvent& e : join(tapAt(1000), tapAt(1950))) ui.twoFingerTap(e.id, e.x, e.y, e.phase, e.t);
  EXPECT_EQ(ui.impl().hideRequest, 0);
}

TEST_F(UiSystemTest, ScreenImagesDecodeBothAlphabetsAndReleaseTheLast) {
  // A 1 x 1 PNG whose Base64 differs between the two alphabets ("+/" vs "-_").
  const std::vector<uint8_t> png = {0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A, 0x00, 0x00, 0x00, 0x0D,
                                    0x49, 0x48, 0x44, 0x52, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x01,
                                    0x08, 0x06, 0x00, 0x00, 0x00, 0x1F, 0x15, 0xC4, 0x89, 0x00, 0x00, 0x00,
                                    0x0D, 0x49, 0x44, 0x41, 0x54, 0x78, 0xDA, 0x63, 0xF8, 0xCF, 0xF0, 0xFF,
                                    0x3F, 0x00, 0x06, 0xFE, 0x02, 0xFE, 0xD3, 0x2B, 0x9B, 0xCE, 0x00, 0x00,
                                    0x00, 0x00, 0x49, 0x45, 0x4E, 0x44, 0xAE, 0x42, 0x60, 0x82};
  static const char* kAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string standard;
  for (size_t i = 0; i < png.size(); i += 3) {
    uint32_t v = uint32_t(png[i]) << 16 | (i + 1 < png.size() ? uint32_t(png[i + 1]) << 8 : 0) |
                 (i + 2 < png.size() ? png[i + 2] : 0);
    for (int k = 0; k < 4; ++k)
      standard += (i * 8 + k * 6 < png.size() * 8) ? kAlphabet[(v >> (18 - 6 * k)) & 63] : '=';
  }
  std::string urlSafe = standard;
  for (char& c : urlSafe) c = c == '+' ? '-' : (c == '/' ? '_' : c);
  ASSERT_NE(standard, urlSafe);
  std::string wrapped = standard.substr(0, 10) + " \n\t" + standard.substr(10);

  data.write("ui/screens/captcha.rml", "<rml><body><img id=\"pic\"/></body></rml>");
  UiSystem ui;
  ASSERT_TRUE(start(ui));
  ASSERT_TRUE(ui.showScreen("captcha"));
  EXPECT_FALSE(ui.screenSetImage("pic", ""));
  EXPECT_FALSE(ui.screenSetImage("pic", "iVBO*Rw0"));
  EXPECT_FALSE(ui.screenSetImage("pic", "aGVsbG8="));  // not a picture
  ASSERT_TRUE(ui.screenSetImage("pic", standard));
  const std::string first = ui.screenAttribute("pic", "name");
  ASSERT_TRUE(ui.screenSetImage("pic", urlSafe));
  const std::string second = ui.screenAttribute("pic", "name");
  EXPECT_NE(first, second);
  const BgfxRenderInterface& render = ui.impl().renderInterface;
  ASSERT_NE(render.dynImage(second), nullptr);
  EXPECT_EQ(render.dynImage(first), nullptr);  // the replaced picture was released
  const std::vector<uint8_t> urlPixels = render.dynImage(second)->pixels;
  ASSERT_TRUE(ui.screenSetImage("pic", wrapped));
  const DynImage* third = render.dynImage(ui.screenAttribute("pic", "name"));
  ASSERT_NE(third, nullptr);
  EXPECT_EQ(third->pixels, urlPixels);  // both alphabets and the blanks give the same picture
  EXPECT_EQ(third->width, 1u);
  EXPECT_EQ(render.dynImage(second), nullptr);
}

TEST_F(UiSystemTest, FacadeQueuesAndCounters) {
  UiSystem ui;
  std::string action = "keep", argument = "keep";
  EXPECT_FALSE(ui.zuvScreenAction(action, argument));
  EXPECT_EQ(action, "keep");
  EXPECT_FALSE(ui.useInventoryItem(7));  // nothing attached
  ASSERT_TRUE(start(ui));
  auto windows = attach(ui, {WindowId::Bag});
  EXPECT_TRUE(ui.useInventoryItem(7));
  EXPECT_FALSE(ui.useInventoryItem(3));

  // The confirmation queue loses every request of a tag, the shown one too.
  auto& queue = ui.impl().host.confirmQueue;
  for (int tag : {5, 0, 5, 9}) {
    ConfirmRequest request;
    request.tag = tag;
    request.text = std::to_string(tag);
    queue.push_back(request);
  }
  ui.dropConfirmations(4);
  EXPECT_EQ(queue.size(), 4u);
  ui.dropConfirmations(5);
  ASSERT_EQ(queue.size(), 2u);
  EXPECT_EQ(queue[0].tag, 0);
  EXPECT_EQ(queue[1].tag, 9);

  // The target card's count: at most four computations a second.
  int computed = 0;
  ui.impl().buffSkillCounter = [&](bool dead, bool party) {
    ++computed;
    return int(party) * 2 + int(dead) + 10;
  };
  double now = 0;
  ui.impl().clockMs = [&] { return now; };
  for (int frame = 0; frame < 60; ++frame, now += 1000.0 / 60)
    EXPECT_EQ(ui.targetCardBuffSkillCount(false, true), 12);
  EXPECT_EQ(computed, 4);
  EXPECT_EQ(ui.targetCardBuffSkillCount(true, true), 13);  // other flags: at once
  EXPECT_EQ(computed, 5);

  EXPECT_EQ(veskCardCodeName(1000), "ITEM_CUSTOM_VESK_CARD_1000");
  EXPECT_EQ(veskCardCodeName(-5), "ITEM_CUSTOM_VESK_CARD_-5");
  EXPECT_EQ(ui.itemTipP0(1), -1);
}

TEST_F(UiSystemTest, RunActionUsesTheCatalogue) {
  data.write("ui/actions.json",
             std::string("[{\"id\":1009,\"icon\":\"stall\",\"name\":\"act.stall\"},{\"id\":0}]"));
  UiSystem ui;
  ASSERT_TRUE(start(ui));
  std::vector<std::string> ran;
  ui.impl().host.runCharacterAction = [&](int id, const std::string& icon, const std::string& name) {
    ran.push_back(std::to_string(id) + icon + name);
  };
  EXPECT_TRUE(ui.runAction(1009));
  EXPECT_FALSE(ui.runAction(0));
  EXPECT_FALSE(ui.runAction(7));
  EXPECT_EQ(ran, std::vector<std::string>{"1009stallact.stall"});
}

TEST_F(UiSystemTest, ReplacedDollTexturesAreDestroyedByRender) {
  UiSystem ui;
  ASSERT_TRUE(start(ui));
  auto texture = [] {
    return gfx::createTexture2D(4, 4, false, 1, gfx::TextureFormat::rgba8, 0, nullptr).idx;
  };
  const uint16_t a = texture(), b = texture(), c = texture();
  ui.setDollTexture(a, 64, 64);
  ui.setDollTexture(a, 64, 64);  // the same handle is not retired
  EXPECT_TRUE(ui.impl().doll.retired.empty());
  ui.setDollTexture(b, 64, 64);
  ASSERT_EQ(ui.impl().doll.retired.size(), 1u);
  ui.render(1);
  EXPECT_EQ(ui.impl().doll.retired.size(), 1u);  // one frame old: it may still be sampled
  ui.render(1);
  EXPECT_TRUE(ui.impl().doll.retired.empty());
  ui.setDollTexture(c, 64, 64);
  ui.setDollTexture(0xFFFF, 0, 0);
  EXPECT_EQ(ui.impl().doll.retired.size(), 2u);
  ui.shutdown();
  EXPECT_TRUE(ui.impl().doll.retired.empty());
}

}  // namespace
}  // namespace vantrel::ui::test
