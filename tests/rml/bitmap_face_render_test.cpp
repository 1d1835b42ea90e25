// A bitmap face drawn for real (gfx on a hidden window under Xvfb, llvmpipe):
// at twice its strike size every pixel of the native drawing becomes a 2 x 2
// block, with no blur. The line heights are whole pixels, so the baselines
// fall on pixel edges.
#include <gtest/gtest.h>

#include "bdf_font.h"
#include "gfx_render.h"
#include "rml/context.h"
#include "rml/core.h"

namespace vantrel::rml::test {
namespace {

TEST(BitmapFaceRender, TwiceTheStrikeDrawsEveryPixelDoubled) {
  constexpr int kWidth = 64, kHeight = 48;
  GfxWindow window;
  std::string error;
  ASSERT_TRUE(window.start(kWidth, kHeight, error)) << error;
  GfxRenderInterface render(std::filesystem::temp_directory_path());
  SetRenderInterface(&render);
  Initialise();
  const std::string face = bdfText("pixel test", 12, 10, 1,
                                   {{U'A', 6, 1, 0, {"#...", "##..", "#.#.", "#..#", "####", "#..#"}},
                                    {U'g', 5, 0, -2, {"###", "#.#", "###", "..#", "##."}}});
  ASSERT_TRUE(LoadFontFace(writeBdf("render.bdf", face).string()));
  Context* context = CreateContext("bitmap", {kWidth, kHeight});
  ASSERT_NE(context, nullptr);
  Document* doc =
      context->LoadDocumentFromMemory(R"(<rml><body style="font-family: pixel test; color: #ffffff;">
    <div style="position: absolute; left: 4px; top: 4px; font-size: 12px; line-height: 12px;">Ag</div>
    <div style="position: absolute; left: 4px; top: 20px; font-size: 24px; line-height: 24px;">Ag</div>
    </body></rml>)",
                                      "bitmap.rml");
  doc->Show(FocusFlag::None);
  context->Update();
  render.beginFrame(kWidth, kHeight, 0x000000ff);
  context->Render();
  Image image = window.grab();
  Shutdown();
  SetRenderInterface(nullptr);

  // The native line box is 12 px from (4, 4); the doubled one 24 px from (4, 20).
  int lit = 0;
  for (int y = 4; y < 16; ++y)
    for (int x = 4; x < 16; ++x) {
      const uint32_t native = image.rgb(x, y);
      ASSERT_TRUE(native == 0 || native == 0xffffff) << x << "," << y << ": " << std::hex << native;
      if (native) ++lit;
      for (int dy = 0; dy < 2; ++dy)
        for (int dx = 0; dx < 2; ++dx)
          ASSERT_EQ(image.rgb(4 + 2 * (x - 4) + dx, 20 + 2 * (y - 4) + dy), native) << x << "," << y;
    }
  EXPECT_EQ(lit, 13 + 11);  // the set bits of 'A' and 'g'
}

}  // namespace
}  // namespace vantrel::rml::test
