#include "app/desktop/cursors.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "gfx/image.h"

namespace {

using namespace vantrel::desktop;
namespace fs = std::filesystem;

class Cursors : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::path(::testing::TempDir()) / ("cursors-" + std::to_string(getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }
  std::string write(const std::string& name, const std::string& text) {
    std::ofstream(dir_ / name, std::ios::binary) << text;
    return (dir_ / name).string();
  }
  fs::path dir_;
};

TEST_F(Cursors, TableRulesForKindsAndStates) {
  CursorTable table;
  ASSERT_TRUE(table.load(write("cursors.json", R"({
    "groups": {
      "arrow": [{"file": "arrow.png", "w": 32, "h": 32, "hotspot": [-3, 5]}],
      "talk": [{"file": "talk.png", "hotspot": [2.9, 4]}, {"file": "talk-down.png"}],
      "pick": [{"w": 3}, {"file": ""}, {"file": "pick.png", "hotspot": [7]}],
      "empty": [],
      "notalist": {"file": "x.png"}
    },
    "states": {
      "normal": ["arrow", "arrow"],
      "talk": ["talk", "talk"],
      "pick": ["pick", "nothing"],
      "attack": ["arrow"],
      "repair": ["empty", "empty"]
    }
  })")));
  struct Case {
    uint8_t kind;
    int state;
    const char* file;  // null: the system arrow
  } cases[] = {
      {0, 0, "arrow.png"},   {0, 1, "arrow.png"},      // one picture serves both looks
      {3, 0, "talk.png"},    {3, 1, "talk-down.png"},  // the pressed look is the group's second picture
      {4, 0, "pick.png"},    {4, 1, nullptr},          // a group that does not exist
      {1, 0, "arrow.png"},                             // "attack" is no pair: the normal entry serves
      {6, 0, nullptr},                                 // an empty group
      {200, 0, "arrow.png"},                           // unknown kinds are "normal"
  };
  for (const Case& c : cases) {
    const CursorImage* image = table.find(c.kind, c.state);
    if (!c.file) {
      EXPECT_EQ(image, nullptr) << int(c.kind) << "/" << c.state;
      continue;
    }
    ASSERT_NE(image, nullptr) << int(c.kind) << "/" << c.state;
    EXPECT_EQ(image->file, c.file);
  }
  EXPECT_EQ(table.find(3, 0)->hotspotX, 2);  // other numbers are truncated
  EXPECT_EQ(table.find(4, 0)->hotspotX, 0);  // a short hotspot means (0, 0)
  EXPECT_EQ(table.groups.count("notalist"), 0u);
  EXPECT_STREQ(cursorKindName(2), "force-attack");
  EXPECT_STREQ(cursorKindName(7), "use-item");
}

TEST_F(Cursors, IncompleteOrBrokenFilesLeaveTheTableEmpty) {
  CursorTable table;
  for (const char* text : {"", "{", "[]", R"({"groups": {"a": [{"file": "a.png"}]}})",
                           R"({"states": {"normal": ["a", "a"]}})", R"({"groups": 3, "states": {}})"}) {
    EXPECT_FALSE(table.load(write("c.json", text))) << text;
    EXPECT_TRUE(table.groups.empty() && table.states.empty()) << text;
  }
  EXPECT_FALSE(table.load((dir_ / "missing.json").string()));
}

TEST_F(Cursors, PicturesDecodeToRgbaWithAClampedHotspot) {
  // 2x1 picture: red, half-transparent green.
  const uint8_t pixels[8] = {255, 0, 0, 255, 0, 255, 0, 128};
  ASSERT_TRUE(gfx::writePng(dir_ / "p.png", 2, 1, 8, gfx::TextureFormat::rgba8, pixels, 8, false));
  CursorImage image;
  image.file = "p.png";
  image.hotspotX = -3;
  image.hotspotY = 5;
  CursorPicture picture = decodeCursorPicture(dir_.string(), image);
  EXPECT_EQ(picture.width, 2);
  EXPECT_EQ(picture.height, 1);
  EXPECT_EQ(picture.hotspotX, 0);
  EXPECT_EQ(picture.hotspotY, 5);
  EXPECT_EQ(picture.rgba, std::vector<uint8_t>(pixels, pixels + 8));

  write("broken.png", "\x89PNG\r\n\x1a\nnot really");
  image.file = "broken.png";
  EXPECT_TRUE(decodeCursorPicture(dir_.string(), image).rgba.empty());
  image.file = "absent.png";
  EXPECT_TRUE(decodeCursorPicture(dir_.string(), image).rgba.empty());
}

TEST_F(Cursors, PictureNamesStayInsideTheCursorFolder) {
  struct Case {
    const char* file;
    bool allowed;
  } cases[] = {
      {"arrow.png", true},
      {"pc/arrow.png", true},
      {"a..b.png", true},
      {"..png", true},
      {"../arrow.png", false},
      {"/etc/passwd", false},
      {"a/../../b.png", false},
      {"a/..", false},
      {"..", false},
      {"", false},
  };
  for (const Case& c : cases) EXPECT_EQ(cursorFileNameAllowed(c.file), c.allowed) << c.file;

  CursorTable table;
  ASSERT_TRUE(table.parse(R"({"groups": {"up": [{"file": "../../secret.png"}, {"file": "ok.png"}],
                                         "abs": [{"file": "/tmp/x.png"}]},
                             "states": {"normal": ["up", "abs"]}})"));
  ASSERT_NE(table.find(0, 0), nullptr);
  EXPECT_EQ(table.find(0, 0)->file, "ok.png");  // the escaping picture is skipped
  EXPECT_EQ(table.find(0, 1), nullptr);         // a group left empty

  // A picture beside the folder is never read, even when asked for directly.
  const uint8_t pixel[4] = {1, 2, 3, 4};
  fs::create_directories(dir_ / "inner");
  ASSERT_TRUE(gfx::writePng(dir_ / "outside.png", 1, 1, 4, gfx::TextureFormat::rgba8, pixel, 4, false));
  CursorImage image;
  image.file = "../outside.png";
  EXPECT_TRUE(decodeCursorPicture((dir_ / "inner").string(), image).rgba.empty());
  image.file = "outside.png";
  EXPECT_EQ(decodeCursorPicture(dir_.string(), image).rgba, std::vector<uint8_t>(pixel, pixel + 4));
}

TEST_F(Cursors, OversizedPicturesAreRefusedFromTheirHeader) {
  // The largest side allowed decodes; one pixel more is refused before decoding.
  for (int side : {kMaxCursorSide, kMaxCursorSide + 1}) {
    std::vector<uint8_t> row(size_t(side) * 4, 200);
    ASSERT_TRUE(gfx::writePng(dir_ / "wide.png", uint32_t(side), 1, uint32_t(side) * 4,
                              gfx::TextureFormat::rgba8, row.data(), uint32_t(row.size()), false));
    std::ifstream in(dir_ / "wide.png", std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const CursorPicture picture = decodeCursorBytes(bytes, CursorImage{});
    EXPECT_EQ(picture.width, side <= kMaxCursorSide ? side : 0) << side;
    EXPECT_EQ(picture.rgba.empty(), side > kMaxCursorSide) << side;
  }
  // A header that claims a huge picture in a few bytes: refused, nothing allocated.
  std::string png("\x89PNG\r\n\x1a\n\0\0\0\rIHDR\0\x01\0\0\0\x01\0\0\x08\x06\0\0\0", 29);
  EXPECT_TRUE(decodeCursorBytes(png, CursorImage{}).rgba.empty());
}

}  // namespace
