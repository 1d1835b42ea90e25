// UI start-up and shutdown: the failure table, the engine's owner slot, the
// documents init loads and the state it leaves behind.
#include <chrono>
#include <functional>
#include <thread>

#include "rml/context.h"
#include "rml/core.h"
#include "ui/src/hud/layout_table.h"
#include "ui/src/integration/hud_art_pack.h"
#include "ui/src/integration/skin_image_pack.h"
#include "ui_system_fixture.h"

namespace vantrel::ui::test {
namespace {

class UiStartupTest : public UiFolderTest {};

struct StartupCase {
  const char* name;
  std::function<void(UiStartupTest&, UiSystem&)> prepare;
  bool started;
  std::vector<std::string> lines;  // each expected in standard error, "<ui>" standing for the folder
  std::vector<std::string> absent;
};

// A layout document with one control.
constexpr const char* kStartupLayoutDoc =
    R"({"ifmessagebox.txt": {"Create": {"GDR_MSGBOX_BG": {"c": "CIFFrame"}}}})";

TEST_F(UiStartupTest, StartupTable) {
  const std::vector<StartupCase> cases = {
      {"fonts only: every pack is reported missing",
       [](UiStartupTest& t, UiSystem&) { t.copyFonts(); },
       true,
       {"[VantrelUI] UI: hud/art.vha missing, the HUD is drawn without its pictures",
        "[VantrelUI] UI: skin.vsk missing, windows are drawn without the original art",
        "[VantrelUI] UI: layouts.json missing, PC window layouts are unavailable",
        "[VantrelUI] UI: string table missing for en"},
       {"UI: PC data", "fonts missing"}},
      {"no bold face",
       [](UiStartupTest& t, UiSystem&) { t.copyFonts(false); },
       false,
       {"[VantrelUI] UI: fonts missing in <ui>/fonts"},
       {"hud/art.vha"}},
      {"no HUD document",
       [](UiStartupTest& t, UiSystem& ui) {
         t.copyFonts();
         t.useDiskFiles(ui);
       },
       false,
       {"[VantrelUI] UI: cannot load hud/hud.rml from <ui>"},
       {}},
      {"desktop without its files",
       [](UiStartupTest& t, UiSystem& ui) {
         t.copyFonts();
         ui.setPcMode(true);
         t.data.write("ui/layouts.json", std::string(kStartupLayoutDoc));
         t.writeStrings("strings/en.vst", {{"a", "b"}});
       },
       true,
       {"[VantrelUI] UI: pc/skin_pc.vsk missing, the PC windows use the touch skin",
        "[VantrelUI] UI: PC data: skin_pc 0 textures, 0 bitmap font faces",
        "[VantrelUI] UI: pc/hud/hud_pc.rml missing, the PC HUD is the empty skeleton"},
       {"layouts.json missing", "string table missing", "the PC HUD did not load"}},
      {"desktop with only its own layout file",
       [](UiStartupTest& t, UiSystem& ui) {
         t.copyFonts();
         ui.setPcMode(true);
         t.data.write("ui/pc/layouts_pc.json", std::string(kStartupLayoutDoc));
       },
       true,
       {},
       {"layouts.json missing"}},
      {"a layout file without controls",
       [](UiStartupTest& t, UiSystem& ui) {
         t.copyFonts();
         ui.setPcMode(true);
         t.data.write("ui/layouts.json", std::string("{\"a.txt\":{\"Create\":[]}}"));
       },
       true,
       {"[VantrelUI] UI: layouts.json missing, PC window layouts are unavailable"},
       {}},
  };
  for (const StartupCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove_all(data.path() / "ui");
    std::filesystem::create_directories(data.path() / "ui");
    UiSystem ui;
    c.prepare(*this, ui);
    EXPECT_EQ(start(ui), c.started);
    EXPECT_EQ(ui.started(), c.started);
    for (std::string line : c.lines) {
      if (size_t at = line.find("<ui>"); at != std::string::npos) line.replace(at, 4, uiDir());
      EXPECT_EQ(countIn(line), 1u) << line << "\n" << err;
    }
    for (const std::string& line : c.absent) EXPECT_EQ(countIn(line), 0u) << line;
    if (!c.started) {
      // A failed start leaves nothing running: the engine's context is gone.
      EXPECT_EQ(rml::GetContext("vantrel_hud"), nullptr);
    }
  }
}

TEST_F(UiStartupTest, FailedStartCanBeRetriedAndSecondInitChangesNothing) {
  copyFonts(false);
  UiSystem ui;
  EXPECT_FALSE(start(ui));
  copyFonts();
  ASSERT_TRUE(start(ui));
  rml::Context* context = ui.impl().context;
  EXPECT_TRUE(start(ui));
  EXPECT_EQ(ui.impl().context, context);
  EXPECT_TRUE(err.empty()) << err;
  // setPcMode after a start changes nothing.
  ui.setPcMode(true);
  EXPECT_FALSE(ui.isPc());
  // Another instance can start once this one shut down.
  ui.shutdown();
  UiSystem other;
  EXPECT_TRUE(start(other));
}

TEST_F(UiStartupTest, SecondInstanceWaitsForTheOwner) {
  copyFonts();
  UiSystem first;
  ASSERT_TRUE(start(first));
  {
    UiSystem second;
    const auto begin = std::chrono::steady_clock::now();
    EXPECT_FALSE(start(second));
    const double waited = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
    EXPECT_GE(waited, 2.95);
    EXPECT_EQ(countIn("[VantrelUI] UI: RmlUi is still owned by a previous instance, UI not started"), 1u)
        << err;
    EXPECT_EQ(first.impl().context, rml::GetContext("vantrel_hud"));  // the owner was left alone
  }
  // The owner lets go while the second one waits: it starts.
  UiSystem third;
  std::thread release([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    first.shutdown();
  });
  const bool started = start(third);
  release.join();
  EXPECT_TRUE(started) << err;
  EXPECT_EQ(countIn("still owned"), 0u);
}

TEST_F(UiStartupTest, DesktopLayoutsFallBackAndTouchNeverLooksForThem) {
  copyFonts();
  data.write("ui/layouts.json", std::string("{\"a.txt\":{\"Create\":{\"touch\":{}}}}"));
  {
    UiSystem ui;
    ui.setPcMode(true);
    ASSERT_TRUE(start(ui));
    EXPECT_EQ(currentLayoutTable, &ui.impl().layouts);
    EXPECT_NE(ui.impl().layouts.find("a.txt", "Create", "touch"), nullptr);
  }
  EXPECT_EQ(currentLayoutTable, nullptr);  // the destroyed table left the slot
  data.write("ui/pc/layouts_pc.json", std::string("{\"a.txt\":{\"Create\":{\"desk\":{}}}}"));
  {
    UiSystem ui;
    ASSERT_TRUE(start(ui));  // touch: the desktop file is not read
    EXPECT_EQ(ui.impl().layouts.find("a.txt", "Create", "desk"), nullptr);
  }
  {
    UiSystem ui;
    ui.setPcMode(true);
    ASSERT_TRUE(start(ui));
    EXPECT_NE(ui.impl().layouts.find("a.txt", "Create", "desk"), nullptr);
  }
}

TEST_F(UiStartupTest, HudBodyGetsTheScaleOrLoadsPlain) {
  copyFonts();
  struct BodyCase {
    const char* text;
    bool scaled;
  };
  for (const BodyCase& c : {BodyCase{"<rml><body><div id=\"x\">x</div></body></rml>", true},
                            BodyCase{"<rml><body class=\"h\"><div id=\"x\">x</div></body></rml>", false}}) {
    SCOPED_TRACE(c.text);
    data.write("ui/hud/hud.rml", std::string(c.text));
    UiSystem ui;
    useDiskFiles(ui);
    ASSERT_TRUE(start(ui));
    rml::Document* hud = ui.impl().hudDocument;
    ASSERT_NE(hud, nullptr);
    EXPECT_NE(hud->GetElementById("x"), nullptr);
    // hudScale 85 → 0.85.
    const std::string* style = hud->findAttribute("style");
    EXPECT_EQ(style && *style == "font-size:0.850dp;", c.scaled);
    EXPECT_EQ(hud->IsShown(), true);
  }
}

TEST_F(UiStartupTest, LabelsDocumentAndScreenActionQueue) {
  copyFonts();
  UiSystem ui;
  ASSERT_TRUE(start(ui));
  rml::Document* labels = ui.impl().labelsDocument;
  ASSERT_NE(labels, nullptr);
  EXPECT_EQ(labels->GetTitle(), "Labels");
  EXPECT_EQ(labels->GetSourceURL(), "[document from memory]");
  EXPECT_TRUE(labels->IsShown());
  ASSERT_TRUE(ui.showScreen("title"));
  for (int i = 0; i < 65; ++i) ui.queueScreenAction("a", std::to_string(i));
  std::string action, argument;
  ASSERT_TRUE(ui.zuvScreenAction(action, argument));
  EXPECT_EQ(argument, "1");  // the first of 65 was dropped
  int left = 1;
  while (ui.zuvScreenAction(action, argument)) ++left;
  EXPECT_EQ(left, 64);
  EXPECT_EQ(argument, "64");
}

TEST_F(UiStartupTest, DestroyedInstanceLeavesNoSlotBehind) {
  copyFonts();
  data.write("ui/hud/art.vha", makeVha({{"p", 4, 4, 4, 4, solidEtc2(4, 4, 1, 2, 3, 255)}}));
  data.write("ui/skin.vsk", makeVsk({{"s", 4, 4, solidRgba(4, 4, 1, 2, 3)}}));
  data.write("ui/layouts.json", std::string(kStartupLayoutDoc));
  {
    UiSystem ui;
    ASSERT_TRUE(start(ui));
    EXPECT_EQ(currentLayoutTable, &ui.impl().layouts);
    EXPECT_EQ(currentHudArtPack, &ui.impl().hudArt);
    EXPECT_EQ(currentSkinPack, &ui.impl().skin);
    EXPECT_FALSE(ui.impl().hudArtStamp.empty());
    EXPECT_EQ(ui.impl().hudArtStamp, fileStamp(uiDir() + "/hud/art.vha"));
    // shutdown keeps the slots for a later init of the same instance.
    ui.shutdown();
    EXPECT_EQ(currentHudArtPack, &ui.impl().hudArt);
    ASSERT_TRUE(start(ui));
    EXPECT_EQ(countIn("hud/art.vha"), 0u);
  }
  EXPECT_EQ(currentHudArtPack, nullptr);
  EXPECT_EQ(currentSkinPack, nullptr);
  EXPECT_EQ(currentLayoutTable, nullptr);
}

TEST(UiFileStamp, SizeAndTimeOrEmpty) {
  TempDir folder;
  folder.write("f.bin", std::string("12345"));
  const std::string stamp = fileStamp(folder.file("f.bin"));
  ASSERT_EQ(stamp.substr(0, 2), "5:");
  EXPECT_GT(stamp.size(), 2u);
  EXPECT_EQ(fileStamp(folder.file("missing")), "");
}

std::vector<std::string> gUiLogLines;
void collectUiLog(const char* line) {
  gUiLogLines.emplace_back(line);
}

TEST(UiLogSink, CutsAt512BytesAndDropsWithoutSink) {
  gUiLogLines.clear();
  uiLog("dropped %d", 1);
  setUiLogSink(&collectUiLog);
  uiLog("line %d", 2);
  uiLog("%s", std::string(900, 'x').c_str());
  setUiLogSink(nullptr);
  uiLog("dropped again");
  ASSERT_EQ(gUiLogLines.size(), 2u);
  EXPECT_EQ(gUiLogLines[0], "line 2");
  EXPECT_EQ(gUiLogLines[1].size(), 511u);
}

}  // namespace
}  // namespace vantrel::ui::test
