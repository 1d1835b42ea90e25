// The real HUD document drawn through the UI render interface: a test icon
// pack's atlas on the interface, the engine started over the built-in files
// with the custom elements, and "hud/hud.rml" loaded and shown in a context
// of the given size. Declare it after the render interface and the packs, and
// the HUD view after it: the engine ends before them, the view before it.
#pragma once

#include <gtest/gtest.h>

#include "element_fixtures.h"
#include "hud_fixture.h"
#include "ui/src/integration/file_interface.h"
#include "ui/src/integration/render_interface.h"

namespace vantrel::ui::test {

struct HudGlEngine {
  void start(BgfxRenderInterface& ri, int widthPx, int heightPx) {
    ASSERT_TRUE(atlas.init(&icons.atlas, 16, 16, false));
    ri.setIconAtlas(atlas.texture(), 16 * 36, 16 * 36);
    rml::SetFileInterface(&files);
    rml::SetRenderInterface(&ri);
    rml::Initialise();
    ASSERT_TRUE(rml::LoadFontFace("/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf", true));
    registerCustomElements();
    context = rml::CreateContext("hud", {widthPx, heightPx});
    ASSERT_NE(context, nullptr);
    doc = context->LoadDocument("hud/hud.rml");
    ASSERT_NE(doc, nullptr);
    doc->Show(rml::FocusFlag::None);
  }

  IconPack icons{16, 36};
  IconAtlasCache atlas;
  MmapFileInterface files;
  HudEngineTeardown teardown;
  rml::Context* context = nullptr;
  rml::Document* doc = nullptr;
};

}  // namespace vantrel::ui::test
