// Shared set-up for the UI text tests: the UI's font engine installed in the
// UI engine with Liberation Sans as its primary face, the font fallback state
// reset, a test clock for the emoji provider, and helpers that take fallback
// candidates away (as on a machine without them) and give them back.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "rml/context.h"
#include "rml/core.h"
#include "ui/src/integration/font_fallback.h"
#include "ui/src/integration/font_fallback_groups.h"

namespace vantrel::ui::test {

inline constexpr const char* kLiberationSans =
    "/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf";
inline constexpr const char* kNotoEmoji = "/usr/share/fonts/truetype/noto/NotoColorEmoji.ttf";
inline constexpr const char* kNotoCjk = "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc";

class UiTextTest : public ::testing::Test {
 protected:
  void SetUp() override {
    rml::SetFontEngineInterface(fontfallback::engine());
    rml::Initialise();
    ASSERT_TRUE(rml::LoadFontFace(kLiberationSans, true));
    fontfallback::resetFallbackFonts();
    fontfallback::setEmojiFontProvider(nullptr);
    fontfallback::setPixelFontMode(false, false, 1);
    fontfallback::setVectorFallbackFamily("");
    fontfallback::setFallbackClock([this] { return clockNs; });
    savedGroups = fontFallbackGroups();
  }

  void TearDown() override {
    fontFallbackGroups() = savedGroups;
    fontfallback::resetFallbackFonts();
    fontfallback::setEmojiFontProvider(nullptr);
    fontfallback::setFallbackClock(nullptr);
    fontfallback::setPixelFontMode(false, false, 1);
    rml::Shutdown();
    rml::SetFontEngineInterface(nullptr);
  }

  // The class's candidates, as on a machine where none of them exists.
  static void withoutCandidates(int scriptClass) {
    fontFallbackGroup(scriptClass)->files = {"/nonexistent/vantrel-font-test.ttf"};
  }

  fontfallback::ShapingFontEngine& shaping() {
    return *static_cast<fontfallback::ShapingFontEngine*>(fontfallback::engine());
  }

  int64_t clockNs = 5'000'000'000;  // the provider's "never asked" is 0
  std::vector<FontFallbackGroup> savedGroups;
};

}  // namespace vantrel::ui::test
