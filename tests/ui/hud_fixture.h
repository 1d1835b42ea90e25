// The real HUD document ("hud/hud.rml" from the built-in table) loaded into an
// rml context of a given pixel size, and a view bound to it. Custom tags are
// plain elements unless the test registers them.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "game/text/layout.h"
#include "rml/context.h"
#include "rml/core.h"
#include "rml/dom/document.h"
#include "rml/dom/factory.h"
#include "ui/src/hud/hud_view.h"
#include "ui/src/integration/file_interface.h"
#include "ui/src/integration/hud_art_pack.h"
#include "ui/src/integration/skin_image_pack.h"

namespace vantrel::ui::test {

inline std::string hudDocumentText() {
  const BuiltInDocument* doc = builtInDocument("hud/hud.rml", "");
  return doc ? std::string(doc->text) : std::string();
}

// The layout for a viewport of width x height pixels at `ratio` pixels per dp.
inline game::HudMetrics hudLayoutFor(float widthPx, float heightPx, float ratio, int slots = 10) {
  return game::hudMetrics(game::uiMetrics(widthPx, heightPx, {}, ratio), slots);
}

// The element's absolute border box in pixels.
inline game::Rect hudBox(rml::Element* e) {
  const rml::Vector2f at = e->GetAbsoluteOffset();
  const rml::Vector2f size = e->GetBoxSize();
  return {at.x, at.y, size.x, size.y};
}

class HudDocumentTest : public ::testing::Test {
 protected:
  void TearDown() override {
    view.reset();
    rml::Shutdown();
    rml::SetFileInterface(nullptr);
  }

  // Starts the engine and loads the document (the real one, or `text`).
  void load(int widthPx, int heightPx, float ratio, const std::string& text = {}) {
    rml::SetFileInterface(&files);
    rml::Initialise();
    ASSERT_TRUE(rml::LoadFontFace("/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf", true));
    context = rml::CreateContext("hud", {widthPx, heightPx});
    ASSERT_NE(context, nullptr);
    context->SetDensityIndependentPixelRatio(ratio);
    doc = text.empty() ? context->LoadDocument("hud/hud.rml")
                       : context->LoadDocumentFromMemory(text, "hud/hud.rml");
    ASSERT_NE(doc, nullptr);
    doc->Show(rml::FocusFlag::None);
  }
  // Loads, binds and lays out the real document.
  void start(int widthPx, int heightPx, float ratio) {
    load(widthPx, heightPx, ratio);
    ASSERT_TRUE(view.bind(doc));
    view.applyLayout(hudLayoutFor(float(widthPx), float(heightPx), ratio), ratio);
    context->Update();
  }

  rml::Element* byId(std::string_view id) { return doc->GetElementById(id); }
  bool shown(std::string_view id) {
    rml::Element* e = byId(id);
    return e && !e->IsClassSet("hidden");
  }
  // The written length of a property in its own unit (-1 when absent).
  static float length(rml::Element* e, const char* property) {
    const rml::PropertyValue* v = e ? e->GetLocalProperty(property) : nullptr;
    return v ? v->number : -1;
  }
  static game::Rect box(rml::Element* e) { return hudBox(e); }

  MmapFileInterface files;
  rml::Context* context = nullptr;
  rml::Document* doc = nullptr;
  HudView view;
};

// Ends the engine of a drawn HUD test before its render interface and packs,
// also when an assertion ends the test early: declare it after them.
struct HudEngineTeardown {
  ~HudEngineTeardown() {
    rml::Shutdown();
    rml::Factory::clearInstancers();
    rml::SetRenderInterface(nullptr);
    rml::SetFileInterface(nullptr);
    currentSkinPack = nullptr;
    currentHudArtPack = nullptr;
  }
};

}  // namespace vantrel::ui::test
