// Window placement and stacking drawn for real (GL 4.3 on Mesa's llvmpipe
// under Xvfb): a moved and scaled window draws inside the rectangle the
// window manager reports for it, and raising the other window changes whose
// pixels show where the two overlap.
#include <gtest/gtest.h>

#include <memory>

#include "gfx_render.h"
#include "pc/desktop_windows.h"
#include "rml/context.h"
#include "rml/core.h"
#include "ui/src/system/ui_system.h"
#include "ui/src/system/ui_system_impl.h"
#include "ui_fixtures.h"

namespace vantrel::ui::test {
namespace {

constexpr int kStackWidth = 400;
constexpr int kStackHeight = 300;
constexpr uint32_t kStackBorder = 0x0000ff;
constexpr uint32_t kStackFillA = 0xff0000;
constexpr uint32_t kStackFillB = 0x00ff00;

bool stackColourNear(uint32_t got, uint32_t want) {
  for (int shift : {0, 8, 16})
    if (std::abs(int(got >> shift & 0xff) - int(want >> shift & 0xff)) > 24) return false;
  return true;
}

class WindowStackGlTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    ASSERT_TRUE(window.start(kStackWidth, kStackHeight, error)) << error;
    render = std::make_unique<rml::test::GfxRenderInterface>(folder.path());
    files = std::make_unique<rml::DiskFileInterface>(folder.path().string());
    rml::SetRenderInterface(render.get());
    rml::SetFileInterface(files.get());
    rml::Initialise();
    context = rml::CreateContext("stack", {kStackWidth, kStackHeight});
    ASSERT_NE(context, nullptr);
    setDesktopKit(&pc::desktopKit());
  }
  void TearDown() override {
    ui.reset();
    setDesktopKit(nullptr);
    rml::Shutdown();
    rml::SetFileInterface(nullptr);
    rml::SetRenderInterface(nullptr);
    render.reset();
  }
  rml::test::Image draw() {
    context->Update();
    render->beginFrame(kStackWidth, kStackHeight, 0x000000ff);
    context->Render();
    return window.grab();
  }

  TempDir folder;
  rml::test::GfxWindow window;
  std::unique_ptr<rml::test::GfxRenderInterface> render;
  std::unique_ptr<rml::DiskFileInterface> files;
  rml::Context* context = nullptr;
  std::unique_ptr<UiSystem> ui;
};

TEST_F(WindowStackGlTest, ScaledWindowDrawsInItsRectangleAndRaisingSwapsTheOverlap) {
  folder.write(
      "a.rml",
      "<rml><body><div style='position: absolute; left: 100px; top: 100px; width: 92px; height: 72px; "
      "border: 4px #0000ff; background-color: #ff0000;'/></body></rml>");
  folder.write(
      "b.rml",
      "<rml><body><div style='position: absolute; left: 150px; top: 110px; width: 120px; height: 100px; "
      "background-color: #00ff00;'/></body></rml>");
  ui = std::make_unique<UiSystem>();
  ui->setPcMode(true);
  ui->setViewport(kStackWidth, kStackHeight, 0, 0, 0, 0, 1);
  std::vector<std::unique_ptr<Window>> windows;
  windows.push_back(std::make_unique<Window>(&ui->impl().host, WindowId::Shop, "a.rml"));
  windows.push_back(std::make_unique<Window>(&ui->impl().host, WindowId::Storage, "b.rml"));
  ui->attachWindowsForTest(context, nullptr, std::move(windows));
  UiSystem::Impl& m = ui->impl();
  ASSERT_TRUE(ui->openWindow(WindowId::Shop));
  ASSERT_TRUE(ui->openWindow(WindowId::Storage));  // opened last: on top
  context->Update();

  Window* a = m.findWindow(WindowId::Shop);
  m.placements[uint8_t(WindowId::Shop)].offsetX = 40;
  m.placements[uint8_t(WindowId::Shop)].offsetY = 30;
  m.placements[uint8_t(WindowId::Shop)].scale = 1.5f;
  m.applyPlacement(a);
  Bounds r;
  ASSERT_TRUE(m.windowRect(a, r));
  EXPECT_FLOAT_EQ(r.x, 140);
  EXPECT_FLOAT_EQ(r.y, 130);
  EXPECT_FLOAT_EQ(r.w, 150);
  EXPECT_FLOAT_EQ(r.h, 120);

  rml::test::Image image = draw();
  // Every border pixel lies inside the rectangle, and the border reaches its edges.
  int minX = kStackWidth, minY = kStackHeight, maxX = -1, maxY = -1;
  for (int y = 0; y < image.height; ++y)
    for (int x = 0; x < image.width; ++x)
      if (stackColourNear(image.rgb(x, y), kStackBorder)) {
        minX = std::min(minX, x), maxX = std::max(maxX, x);
        minY = std::min(minY, y), maxY = std::max(maxY, y);
      }
  ASSERT_GE(maxX, 0) << "no border drawn";
  EXPECT_GE(minX, int(r.x) - 1);
  EXPECT_GE(minY, int(r.y) - 1);
  EXPECT_LE(maxX, int(r.x + r.w));
  EXPECT_LE(maxY, int(r.y + r.h));
  EXPECT_LE(minX, int(r.x) + 1);
  EXPECT_GE(maxX, int(r.x + r.w) - 2);

  // The overlap shows the window opened last; raising the other swaps it.
  const int ox = 200, oy = 180;
  EXPECT_TRUE(stackColourNear(image.rgb(ox, oy), kStackFillB)) << std::hex << image.rgb(ox, oy);
  m.host.raiseWindow(WindowId::Shop);
  image = draw();
  EXPECT_TRUE(stackColourNear(image.rgb(ox, oy), kStackFillA)) << std::hex << image.rgb(ox, oy);
  m.host.raiseWindow(WindowId::Storage);
  image = draw();
  EXPECT_TRUE(stackColourNear(image.rgb(ox, oy), kStackFillB)) << std::hex << image.rgb(ox, oy);
}

}  // namespace
}  // namespace vantrel::ui::test
