// The UI file interface: built-in documents and desktop fallbacks, merged
// style sheets, path normalisation, reads and seeks, and the confinement of
// paths to the UI data folder.
#include "ui/src/integration/file_interface.h"

#include <gtest/gtest.h>

#include <cstdio>

#include "rml/context.h"
#include "rml/core.h"
#include "ui_fixtures.h"

namespace vantrel::ui::test {
namespace {

constexpr const char* kTwoLinks =
    "<rml><head><link type=\"text/rcss\" href=\"a.rcss\"/>\n<link type=\"text/rcss\" href=\"b.rcss\" />"
    "</head><body><div id=\"box\"/></body></rml>";

class FileInterfaceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    mergedStyleSheets() = {};
    files.setDataFolder(dir.path().string());
  }
  // The whole content served for a path, or nullopt when Open gives 0.
  std::optional<std::string> serve(const std::string& path) {
    rml::FileHandle f = files.Open(path);
    if (!f) return std::nullopt;
    std::string text(files.Length(f), '\0');
    text.resize(files.Read(text.data(), text.size(), f));
    files.Close(f);
    return text;
  }
  static std::string builtIn(std::string_view path) {
    for (const BuiltInDocument& d : builtInDocuments())
      if (d.path == path) return std::string(d.text);
    for (const BuiltInDocument& d : desktopFallbackDocuments())
      if (d.path == path) return std::string(d.text);
    return "<none>";
  }
  TempDir dir;
  MmapFileInterface files;
};

TEST_F(FileInterfaceTest, BuiltInDocumentsWinOverDisk) {
  EXPECT_EQ(builtInDocuments().size(), 38u);
  EXPECT_EQ(desktopFallbackDocuments().size(), 5u);
  dir.write("windows/bag.rml", std::string("<rml>from disk</rml>"));
  EXPECT_EQ(serve("windows/bag.rml"), builtIn("windows/bag.rml"));
  EXPECT_EQ(serve(dir.file("hud/hud.rcss")), builtIn("hud/hud.rcss"));  // absolute inside the folder
  std::string text;
  ASSERT_TRUE(readUiFile(dir.path().string(), "screens/title.rml", text));
  EXPECT_EQ(text, builtIn("screens/title.rml"));
  EXPECT_EQ(builtInDocument("windows/BAG.rml", ""), nullptr);  // exact, case-sensitive
  EXPECT_NE(builtInDocument("windows/./x/../bag.rml", ""), nullptr);
  EXPECT_EQ(builtInDocument("/elsewhere/windows/bag.rml", dir.path().string()), nullptr);
}

TEST_F(FileInterfaceTest, DesktopFallbacksOnlyWhenMissing) {
  EXPECT_EQ(serve("pc/hud/pcwin.rml"), builtIn("pc/hud/pcwin.rml"));
  dir.write("pc/hud/pcwin.rml", std::string("<rml><body>mine</body></rml>"));
  EXPECT_EQ(serve("pc/hud/pcwin.rml"), "<rml><body>mine</body></rml>");
  EXPECT_EQ(serve("pc/hud/gmconsole.rcss"), builtIn("pc/hud/gmconsole.rcss"));
  EXPECT_EQ(serve("pc/hud/nothing.rml"), std::nullopt);
  EXPECT_EQ(serve("windows/nothing.rcss"), std::nullopt);
}

TEST_F(FileInterfaceTest, LinkedSheetsAreMerged) {
  dir.write("windows/a.rcss", std::string("#box { width: 40px; }"));
  dir.write("windows/b.rcss", std::string("#box { height: 30px; }"));
  dir.write("windows/one.rml",
            std::string("<rml><head><link type=\"text/rcss\" href=\"a.rcss\"/></head></rml>"));
  dir.write("windows/first.rml", std::string(kTwoLinks));
  dir.write("windows/second.rml", std::string(kTwoLinks));
  EXPECT_EQ(serve("__merged/9.rcss"), std::nullopt);  // nothing merged yet
  EXPECT_EQ(serve("windows/one.rml"), "<rml><head><link type=\"text/rcss\" href=\"a.rcss\"/></head></rml>");
  const std::string merged =
      "<rml><head><link type=\"text/rcss\" href=\"/__merged/0.rcss\"/>\n</head><body><div "
      "id=\"box\"/></body></rml>";
  EXPECT_EQ(serve("windows/first.rml"), merged);
  EXPECT_EQ(serve("windows/second.rml"), merged);
  EXPECT_EQ(mergedStyleSheets().sheets.size(), 1u);
  EXPECT_EQ(serve("__merged/0.rcss"), "#box { width: 40px; }\n#box { height: 30px; }\n");
  // The same pair from another folder is another combination.
  dir.write("screens/a.rcss", std::string(""));
  dir.write("screens/b.rcss", std::string(""));
  dir.write("screens/third.rml", std::string(kTwoLinks));
  EXPECT_NE(serve("screens/third.rml")->find("/__merged/1.rcss"), std::string::npos);

  // Through the UI library: the document lays out with the rules of both sheets.
  rml::SetFileInterface(&files);
  rml::Initialise();
  rml::Context* context = rml::CreateContext("merge", {400, 300});
  rml::Document* doc = context->LoadDocument("windows/first.rml");
  ASSERT_NE(doc, nullptr);
  doc->Show(rml::FocusFlag::None);
  context->Update();
  const rml::Element* box = doc->GetElementById("box");
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->GetBoxSize(), (rml::Vector2f{40, 30}));
  rml::Shutdown();
  rml::SetFileInterface(nullptr);
}

TEST_F(FileInterfaceTest, MergeFailuresLeaveTheLinks) {
  dir.write("windows/a.rcss", std::string("#box { width: 40px; }"));
  dir.write("windows/first.rml", std::string(kTwoLinks));  // b.rcss is missing
  EXPECT_EQ(serve("windows/first.rml"), kTwoLinks);
  EXPECT_TRUE(mergedStyleSheets().sheets.empty());
  struct Case {
    const char* what;
    std::string text;
  };
  const std::vector<Case> cases = {
      {"no closing quote", "<link type=\"text/rcss\" href=\"a.rcss/><link type=\"text/rcss\" href=\"a.rcss>"},
      {"no closing bracket",
       "<link type=\"text/rcss\" href=\"a.rcss\"/><link type=\"text/rcss\" href=\"a.rcss\""},
      {"one link", "<link type=\"text/rcss\" href=\"a.rcss\">"},
  };
  for (const Case& c : cases) {
    std::string text = c.text;
    EXPECT_FALSE(mergeStyleSheets(text, dir.path().string() + "/windows/", dir.path().string())) << c.what;
    EXPECT_EQ(text, c.text) << c.what;
  }
}

TEST_F(FileInterfaceTest, NormalizePath) {
  struct Case {
    const char* in;
    const char* out;
  };
  for (const Case& c : std::vector<Case>{{"a/./b/../c.rml", "a/c.rml"},
                                         {"../x", "../x"},
                                         {"../../x/..", "../.."},
                                         {"/a//b/", "/a/b"},
                                         {"a\\b\\..\\c", "a/c"},
                                         {"/..", "/.."},
                                         {"", ""}})
    EXPECT_EQ(normalizePath(c.in), c.out) << c.in;
}

TEST_F(FileInterfaceTest, ReadsAndSeeks) {
  dir.write("data.txt", std::string("0123456789"));
  rml::FileHandle f = files.Open("data.txt");
  ASSERT_NE(f, 0u);
  EXPECT_EQ(files.Length(f), 10u);
  char buf[16] = {};
  EXPECT_EQ(files.Read(buf, 4, f), 4u);
  EXPECT_EQ(files.Tell(f), 4u);
  EXPECT_TRUE(files.Seek(f, 3, SEEK_CUR));
  EXPECT_EQ(files.Read(buf, 16, f), 3u);
  EXPECT_EQ(std::string(buf, 3), "789");
  EXPECT_TRUE(files.Seek(f, 10, SEEK_SET));   // exactly the size
  EXPECT_FALSE(files.Seek(f, 11, SEEK_SET));  // one beyond: refused, position kept
  EXPECT_EQ(files.Tell(f), 10u);
  EXPECT_FALSE(files.Seek(f, -11, SEEK_END));
  EXPECT_TRUE(files.Seek(f, -10, SEEK_END));
  EXPECT_FALSE(files.Seek(f, 0x7FFFFFFFFFFFFFFF, SEEK_END));  // no wrap-around into range
  EXPECT_FALSE(files.Seek(f, 0x100000000, SEEK_SET));
  EXPECT_EQ(files.Tell(f), 0u);
  files.Close(f);
}

TEST_F(FileInterfaceTest, OnlyPathsInsideTheDataFolderAreServed) {
  TempDir outside;
  outside.write("secret.rml", std::string("<rml>secret</rml>"));
  outside.write("secret.rcss", std::string("body { width: 1px; }"));
  dir.write("windows/ok.rcss", std::string("ok"));
  const std::string up = "../" + outside.path().filename().string();
  struct Case {
    std::string path;
    bool served;
  };
  const std::vector<Case> cases = {
      {up + "/secret.rml", false},         {"windows/../" + up + "/secret.rcss", false},
      {outside.file("secret.rml"), false}, {"windows/../windows/ok.rcss", true},
      {dir.file("windows/ok.rcss"), true}, {"windows/bag.rml", true},
  };
  for (const Case& c : cases) EXPECT_EQ(serve(c.path).has_value(), c.served) << c.path;
  // A document linking sheets outside the folder: not merged, and the links then fail.
  dir.write("windows/leak.rml",
            "<rml><head><link type=\"text/rcss\" href=\"../" + up +
                "/secret.rcss\"/><link type=\"text/rcss\" href=\"ok.rcss\"/></head></rml>");
  EXPECT_EQ(serve("windows/leak.rml")->find("__merged"), std::string::npos);
  EXPECT_TRUE(mergedStyleSheets().sheets.empty());
  // Without a data folder paths are used unchanged.
  MmapFileInterface anywhere;
  const rml::FileHandle f = anywhere.Open(outside.file("secret.rml"));
  EXPECT_NE(f, 0u);
  anywhere.Close(f);
}

TEST_F(FileInterfaceTest, DesktopFallbacksAndShippedPagesParseCleanly) {
  LogCapture log;
  MmapFileInterface plain;  // no data folder: the fallbacks serve
  rml::SetFileInterface(&plain);
  rml::Initialise();
  rml::Context* context = rml::CreateContext("fallbacks", {1024, 768});
  struct Case {
    const char* path;
    const char* title;
    std::vector<const char*> ids;
  };
  const std::vector<Case> cases = {
      {"pc/hud/pcwin.rml", "PcWindow", {"pc"}},
      {"pc/hud/gmconsole.rml", "GmConsole", {"pc"}},
      {"pc/hud/worldmap_pc.rml",
       "WorldMapPc",
       {"pc", "frame", "gtitle", "glist", "gdetail", "wmbtns", "dlg"}},
      {"screens/boot.rml",
       "boot",
       {"root", "blogo", "bart", "blower", "bfoot", "bbar", "bfill", "bpct", "bsrv", "bnote", "bmsg", "bgo",
        "bretry"}},
      {"screens/bgcard.rml", "bgcard", {"root", "bclogo", "bcname", "bcexp", "bcsp", "bcfill", "bcbrand"}},
  };
  for (const Case& c : cases) {
    rml::Document* doc = context->LoadDocument(c.path);
    ASSERT_NE(doc, nullptr) << c.path;
    EXPECT_EQ(doc->GetTitle(), c.title);
    for (const char* id : c.ids) EXPECT_NE(doc->GetElementById(id), nullptr) << c.path << " #" << id;
    doc->Show(rml::FocusFlag::None);
  }
  for (const BuiltInDocument& d : builtInDocuments())
    if (d.path.ends_with(".rml")) EXPECT_NE(context->LoadDocument(std::string(d.path)), nullptr) << d.path;
  context->Update();
  EXPECT_TRUE(log.lines.empty()) << log.lines.front().second;
  // The boot page's buttons disappear the way the screen layer hides them.
  rml::Element* retry = context->GetDocument("screens/boot.rml")->GetElementById("bretry");
  EXPECT_TRUE(retry->IsVisible());
  retry->SetClass("hidden", true);
  context->Update();
  EXPECT_FALSE(retry->IsVisible());
  rml::Shutdown();
  rml::SetFileInterface(nullptr);
}

}  // namespace
}  // namespace vantrel::ui::test
