// The UI services the world scene calls: named images (raw and encoded),
// minimap tiles, the buff orbit anchor, and the later events of presses the
// world handles (a tap outside the chat closes it).
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <limits>
#include <vector>

#include "gfx/image.h"
#include "ui/src/integration/minimap_view.h"
#include "ui/src/system/ui_system_impl.h"
#include "ui_press_fixture.h"

namespace vantrel::ui::test {
namespace {

class SceneServicesTest : public PressEngineTest {
 protected:
  void TearDown() override {
    for (const auto& [key, name] : std::map<int32_t, std::string>(minimapTilePatches()))
      setMinimapTilePatch(unsigned(key % 256), unsigned(key / 256), "");
    PressEngineTest::TearDown();
  }
  std::vector<uint8_t> pngBytes(uint32_t width, uint32_t height) {
    std::vector<uint8_t> pixels(size_t(width) * height * 4, 200);
    const std::filesystem::path path = data.path() / "tile.png";
    EXPECT_TRUE(::gfx::writePng(path, width, height, width * 4, ::gfx::TextureFormat::rgba8, pixels.data(),
                                uint32_t(pixels.size()), false));
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  // The chat window: its box at 0..300 x 400..600 px.
  void attachChat() {
    data.write("ui/windows/chat.rml",
               "<rml><head><style>div { position: absolute; }</style></head><body>"
               "<div id='chat' style='left: 0px; top: 400px; width: 300px; height: 200px;'/></body></rml>");
    std::vector<std::unique_ptr<Window>> windows;
    windows.push_back(std::make_unique<PressTestWindow>(nullptr, WindowId::Chat, "windows/chat.rml"));
    windows.back()->host = &ui.impl().host;
    attach(std::move(windows), {WindowId::Chat});
    ASSERT_TRUE(ui.isOpen(WindowId::Chat));
  }
};

TEST_F(SceneServicesTest, DynamicImagesAreCheckedBeforeTheyAreKept) {
  startScreens();
  attach({}, {});  // the windows' host services
  const std::vector<uint8_t> pixels(4096 * 4 + 8, 255);
  const std::span<const uint8_t> all(pixels);
  struct Case {
    const char* title;
    int width, height;
    size_t bytes;
    bool kept;
  } cases[] = {
      {"2 x 2", 2, 2, 16, true},
      {"one byte short", 2, 2, 15, false},
      {"a 4096 wide row", 4096, 1, 4096 * 4, true},
      {"4097 wide", 4097, 1, 4097 * 4, false},
      {"zero width", 0, 2, 16, false},
      {"negative height", 2, -1, 16, false},
      {"sides whose product overflows an int", std::numeric_limits<int>::max(), 4, 16, false},
      {"no pixels", 1, 1, 0, false},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    const std::string name = "dyn" + std::to_string(n++);
    EXPECT_EQ(ui.setDynamicImage(name, c.width, c.height, all.first(std::min(c.bytes, pixels.size()))),
              c.kept);
    EXPECT_EQ(ui.hasTexture(name), c.kept);
    // The windows' callback goes the same way.
    const std::string viaHost = name + "h";
    EXPECT_EQ(ui.impl().host.setDynamicImage(viaHost, c.width, c.height,
                                             all.first(std::min(c.bytes, pixels.size()))),
              c.kept);
    EXPECT_EQ(ui.hasTexture(viaHost), c.kept);
  }
  EXPECT_FALSE(ui.setDynamicImage("", 1, 1, all));
}

TEST_F(SceneServicesTest, EncodedImagesReportTheirSizeOnlyWhenDecoded) {
  const std::vector<uint8_t> png = pngBytes(5, 3);
  int width = -7, height = -7;
  ASSERT_TRUE(ui.setDynamicImageEncoded("carto", png.data(), png.size(), &width, &height));
  EXPECT_EQ(width, 5);
  EXPECT_EQ(height, 3);
  EXPECT_TRUE(ui.hasTexture("carto"));
  EXPECT_TRUE(ui.setDynamicImageEncoded("carto2", png.data(), png.size(), nullptr, nullptr));

  const uint8_t junk[] = {'n', 'o', 't', ' ', 'a', 'n', ' ', 'i', 'm', 'a', 'g', 'e'};
  width = height = -7;
  EXPECT_FALSE(ui.setDynamicImageEncoded("junk", junk, sizeof junk, &width, &height));
  EXPECT_FALSE(ui.setDynamicImageEncoded("cut", png.data(), png.size() / 2, &width, &height));
  EXPECT_FALSE(ui.setDynamicImageEncoded("none", nullptr, 10, &width, &height));
  EXPECT_FALSE(ui.setDynamicImageEncoded("empty", png.data(), 0, &width, &height));
  EXPECT_EQ(width, -7);
  EXPECT_EQ(height, -7);
  EXPECT_FALSE(ui.hasTexture("junk"));
}

TEST_F(SceneServicesTest, MinimapTilesWithinTheGridOnly) {
  struct Case {
    int x, y;
  } outside[] = {{-1, 0}, {0, -1}, {256, 0}, {0, 256}, {std::numeric_limits<int>::min(), 3}};
  for (const Case& c : outside) ui.setMinimapTile(c.x, c.y, "ignored");
  EXPECT_TRUE(minimapTilePatches().empty());
  ui.setMinimapTile(255, 255, "corner");
  ui.setMinimapTile(4, 5, "aerial1");
  ui.setMinimapTile(4, 5, "aerial2");  // replaced
  EXPECT_EQ(minimapTilePatches(),
            (std::map<int32_t, std::string>{{4 + 256 * 5, "aerial2"}, {65535, "corner"}}));
  ui.setMinimapTile(4, 5, "");
  EXPECT_EQ(minimapTilePatches().count(4 + 256 * 5), 0u);
}

TEST_F(SceneServicesTest, TheBuffOrbitAnchorIsKeptOnlyWhileTheOrbitShowsATarget) {
  BuffOrbitRecord& orbit = ui.impl().host.buffOrbit;
  ui.setBuffOrbitAnchor(10, 20, true, true, true, 5, true);
  EXPECT_EQ(orbit.anchorX, 0);
  EXPECT_FALSE(orbit.onScreen);
  orbit.active = true;
  ui.setBuffOrbitAnchor(10, 20, true, true, false, 5.5f, true);
  EXPECT_EQ(orbit.anchorX, 10);
  EXPECT_EQ(orbit.anchorY, 20);
  EXPECT_TRUE(orbit.onScreen);
  EXPECT_TRUE(orbit.targetKnown);
  EXPECT_FALSE(orbit.targetFlags[0]);
  EXPECT_TRUE(orbit.targetFlags[1]);
  EXPECT_EQ(orbit.distance, 5.5f);
}

TEST_F(SceneServicesTest, AWorldTapOutsideTheChatClosesIt) {
  startScreens();
  struct Case {
    const char* title;
    float releaseX;
    int releasePhase;
    bool hidden;
    bool stays;
  } cases[] = {
      {"a tap", 505, 1, false, false},
      {"a slide of 11 dp", 511, 1, false, true},
      {"a cancel", 500, 3, false, true},
      {"the interface hidden", 500, 1, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    attachChat();
    ui.impl().uiHidden = false;
    event(0, 500, 100, 0);  // the world's press: outside the chat
    ui.impl().uiHidden = c.hidden;
    ui.worldPointerEvent(0, c.releaseX, 100, 2);
    ui.worldPointerEvent(0, c.releaseX, 100, c.releasePhase);
    EXPECT_EQ(ui.isOpen(WindowId::Chat), c.stays);
  }
  // A press on the chat box never closes it; nor does a lone release.
  ui.impl().uiHidden = false;
  attachChat();
  event(0, 100, 500, 0);
  ui.worldPointerEvent(0, 100, 500, 1);
  EXPECT_TRUE(ui.isOpen(WindowId::Chat));
  ui.worldPointerEvent(0, 500, 100, 0);
  ui.worldPointerEvent(0, 500, 100, 1);
  EXPECT_TRUE(ui.isOpen(WindowId::Chat));
}

TEST_F(SceneServicesTest, LayoutPairAndRegionBannerWithoutAnOverlay) {
  startScreens();
  ui.setViewport(1000, 500, 0, 0, 0, 0, 2);
  float w = 0, h = 0;
  ui.layoutPair(w, h);
  EXPECT_FLOAT_EQ(w, 500);
  EXPECT_FLOAT_EQ(h, 250);
  ui.showRegionView("Harbour", "Ships", "Lv 1");  // no Overlay: nothing happens
  EXPECT_FALSE(ui.pcTextInput('a'));              // no desktop router
}

}  // namespace
}  // namespace vantrel::ui::test
