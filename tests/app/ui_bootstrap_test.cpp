// The interface files shipped beside the program, copied into the data folder.
#include "app/boot/ui_bootstrap.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "core/platform.h"

using namespace vantrel_app;
namespace fs = std::filesystem;

namespace {

class UiBootstrap : public ::testing::Test {
 protected:
  void SetUp() override {
    root = fs::path(::testing::TempDir()) / ("uiboot-" + std::to_string(::getpid()));
    fs::remove_all(root);
    vantrel::setAssetRoot((root / "program").string());
    ship("screens/boot.rml", "<rml>boot</rml>");
    ship("hud/hud.rml", "<rml>hud</rml>");
    ship("pc/hud/bar.rml", "<rml>pc</rml>");
    ship("strings/empty.txt", "");
    ship("hud/deep/nested.rml", "not a folder of the list");
  }
  void TearDown() override {
    vantrel::setAssetRoot(vantrel::exeDirectory());
    fs::remove_all(root);
  }
  void ship(const std::string& path, const std::string& text) {
    write(root / "program" / "uiboot" / path, text);
  }
  static void write(const fs::path& p, const std::string& text) {
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << text;
  }
  static std::string read(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  UiBootstrapCounts unpack() {
    UiBootstrapCounts c;
    unpackUiBootstrap(vantrel::assetManager(), (root / "data").string(), &c);
    return c;
  }

  fs::path root;
};

TEST_F(UiBootstrap, FreshFolderThenUnchangedSecondStart) {
  UiBootstrapCounts c = unpack();
  EXPECT_EQ(c.files, 4);
  EXPECT_EQ(c.written, 3);  // the empty file is counted but never written
  EXPECT_EQ(c.kept, 0);
  const fs::path ui = root / "data" / "ui";
  EXPECT_EQ(read(ui / "screens" / "boot.rml"), "<rml>boot</rml>");
  EXPECT_EQ(read(ui / "pc" / "hud" / "bar.rml"), "<rml>pc</rml>");
  EXPECT_FALSE(fs::exists(ui / "strings" / "empty.txt"));
  EXPECT_FALSE(fs::exists(ui / "hud" / "deep"));
  EXPECT_FALSE(fs::exists(ui / "screens" / "boot.rml.tmp"));

  c = unpack();
  EXPECT_EQ(c.files, 4);
  EXPECT_EQ(c.written, 0);
  EXPECT_EQ(c.kept, 0);
}

TEST_F(UiBootstrap, AnInstalledPackKeepsItsTouchFiles) {
  const fs::path ui = root / "data" / "ui";
  write(ui / "ui_manifest.json", "{}");
  write(ui / "hud" / "hud.rml", "<rml>installed</rml>");
  write(ui / "pc" / "hud" / "bar.rml", "<rml>old pc</rml>");
  const UiBootstrapCounts c = unpack();
  EXPECT_EQ(c.kept, 1);
  EXPECT_EQ(read(ui / "hud" / "hud.rml"), "<rml>installed</rml>");
  EXPECT_EQ(read(ui / "pc" / "hud" / "bar.rml"), "<rml>pc</rml>");  // desktop folders are refreshed
  EXPECT_EQ(read(ui / "screens" / "boot.rml"), "<rml>boot</rml>");  // missing touch files are written
  EXPECT_EQ(c.written, 2);
}

TEST_F(UiBootstrap, NothingToUnpack) {
  EXPECT_FALSE(unpackUiBootstrap(nullptr, (root / "data").string()));
  fs::remove_all(root / "program");
  UiBootstrapCounts c;
  EXPECT_FALSE(unpackUiBootstrap(vantrel::assetManager(), (root / "data").string(), &c));
  EXPECT_EQ(c.files, 0);
}

}  // namespace
