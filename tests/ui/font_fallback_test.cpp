// The font fallback engine: its table (with the Debian faces present), family
// substitution in both layouts, the pixel font mode, lazy fallback faces with
// the emoji provider on a test clock, the colour-table check of emoji faces
// and the width cache of right-to-left text.
#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "game/text/rtl_text.h"
#include "ui_text_fixture.h"

namespace vantrel::ui::test {
namespace {

using fontfallback::ShapingFontEngine;

TEST(FontFallbackGroups, OrderNamesFlagsAndExtras) {
  fontfallback::resetFallbackFonts();  // tests that draw text earlier in this program try groups
  const auto& groups = fontFallbackGroups();
  ASSERT_EQ(groups.size(), 6u);
  const char* names[] = {"vantrel-fb-cjk",    "vantrel-fb-symbols", "vantrel-fb-arabic",
                         "vantrel-fb-hebrew", "vantrel-fb-thai",    "vantrel-fb-emoji"};
  for (size_t i = 0; i < groups.size(); ++i) {
    EXPECT_EQ(groups[i].id, int(i) + 1);
    EXPECT_STREQ(groups[i].name, names[i]);
    EXPECT_FALSE(groups[i].tried);
    EXPECT_EQ(groups[i].colour, i == 5) << names[i];
  }
  // The phone and Windows candidates keep their places at the head of each list.
  EXPECT_EQ(groups[0].files.front(), "/system/fonts/NotoSansCJK-Regular.ttc");
  EXPECT_EQ(groups[0].files[14], "C:/Windows/Fonts/simsun.ttc");
  EXPECT_EQ(groups[5].files[10], "/system/fonts/OplusColorEmoji.ttf");
  EXPECT_EQ(fontFallbackGroup(3), &fontFallbackGroups()[2]);
  EXPECT_EQ(fontFallbackGroup(7), nullptr);
  const auto& second = secondSymbolFiles();
  ASSERT_GE(second.size(), 4u);
  EXPECT_EQ(second[0], "/system/fonts/NotoSansSymbols-Regular-Subsetted2.ttf");
  EXPECT_EQ(second[3], "/system/fonts/SECFallback.ttf");
  EXPECT_TRUE(cjkExtraFontPath().empty());
  EXPECT_TRUE(arabicExtraFontPath().empty());
}

// On Linux every group must reach a file that exists once the Debian font
// packages of scripts/deps/fonts.txt are installed, and so must the second
// symbols list.
TEST(FontFallbackGroups, EachListReachesAnInstalledFile) {
  auto firstPresent = [](const std::vector<std::string>& files) {
    for (const std::string& f : files) {
      std::error_code ec;
      if (std::filesystem::is_regular_file(f, ec)) return f;
    }
    return std::string();
  };
  const std::string expected[] = {
      "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc",
      "/usr/share/fonts/truetype/noto/NotoSansSymbols-Regular.ttf",
      "/usr/share/fonts/truetype/noto/NotoNaskhArabic-Regular.ttf",
      "/usr/share/fonts/truetype/noto/NotoSansHebrew-Regular.ttf",
      "/usr/share/fonts/truetype/noto/NotoSansThai-Regular.ttf",
      "/usr/share/fonts/truetype/noto/NotoColorEmoji.ttf",
  };
  const auto& groups = fontFallbackGroups();
  for (size_t i = 0; i < groups.size(); ++i)
    EXPECT_EQ(firstPresent(groups[i].files), expected[i]) << groups[i].name;
  EXPECT_EQ(firstPresent(secondSymbolFiles()), "/usr/share/fonts/truetype/noto/NotoSansSymbols2-Regular.ttf");
}

TEST_F(UiTextTest, FamilySubstitutionInBothLayouts) {
  struct Case {
    bool desktop;
    bool vectorLanguage;
    float scale;
    const char* family;
    float size;
    const char* expected;
  };
  const Case cases[] = {
      // Desktop layout at UI scale 2: the vector face at 12 px x 2 becomes the pixel family.
      {true, false, 2.0f, "liberation sans", 24, "qoxui"},
      {true, false, 2.0f, "liberation sans", 23, "liberation sans"},
      {true, false, 2.005f, "liberation sans", 24, "qoxui"},
      {true, false, 2.02f, "liberation sans", 24, "liberation sans"},
      {true, false, 1.5f, "liberation sans", 18, "liberation sans"},
      {true, false, 1.5f, "liberation sans", 24, "liberation sans"},
      {true, false, 1.5f, "liberation sans", 12, "liberation sans"},
      // Bitmap families only at multiples of their native size.
      {true, false, 2.0f, "qoxuiindex2", 32, "qoxuiindex2"},
      {true, false, 2.0f, "qoxuiindex2", 24, "qoxarial"},
      {true, false, 1.0f, "qoxuiindex1", 22, "qoxuiindex1"},
      {true, false, 1.0f, "qoxuiindex3", 15, "qoxuiindex3"},
      {true, false, 1.0f, "qoxuiindex4", 30, "qoxarial"},
      {true, false, 1.0f, "qoxui", 12.5f, "qoxarial"},
      {true, false, 1.0f, "qoxuiindex5", 16, "qoxuiindex5"},  // not a bitmap family
      {true, false, 1.0f, "qoxui", 0, "qoxui"},
      // A language the bitmap families cannot write: always the vector family.
      {true, true, 2.0f, "qoxuiindex2", 32, "qoxarial"},
      {true, true, 2.0f, "qoxui", 12, "qoxarial"},
      {true, true, 2.0f, "liberation sans", 24, "liberation sans"},
      // Touch layout: every bitmap family becomes Liberation Sans.
      {false, false, 2.0f, "qoxui", 12, "liberation sans"},
      {false, false, 1.0f, "qoxui", 17, "liberation sans"},
      {false, false, 1.0f, "qoxuiindex4", 20, "liberation sans"},
      {false, false, 2.0f, "liberation sans", 24, "liberation sans"},
      {false, false, 1.0f, "arial", 12, "arial"},
  };
  fontfallback::setVectorFallbackFamily("qoxarial");
  for (const Case& c : cases) {
    fontfallback::setPixelFontMode(c.desktop, c.vectorLanguage, c.scale);
    EXPECT_EQ(ShapingFontEngine::substituteFamily(c.family, c.size), c.expected)
        << c.family << " " << c.size << " desktop " << c.desktop << " vector " << c.vectorLanguage
        << " scale " << c.scale;
  }
  // The substitution happens in the engine's face lookup.
  fontfallback::setPixelFontMode(false, false, 1);
  rml::FontEngine* engine = fontfallback::engine();
  EXPECT_EQ(engine->GetFontFaceHandle("qoxui", false, 400, 12),
            engine->GetFontFaceHandle("liberation sans", false, 400, 12));
  // An empty name restores the fixed vector family.
  fontfallback::setVectorFallbackFamily("");
  fontfallback::setPixelFontMode(true, true, 1);
  EXPECT_EQ(ShapingFontEngine::substituteFamily("qoxui", 12), "liberation sans");
}

TEST_F(UiTextTest, PixelFontModeReportsTheChangesThatMatter) {
  struct Step {
    bool desktop;
    bool vectorLanguage;
    float scale;
    bool changed;
  };
  const Step steps[] = {
      {false, false, 1, false},
      {false, true, 2, false},  // the touch layout ignores language and scale
      {true, true, 2, true},
      {true, true, 2.0005f, false},
      {true, true, 2.01f, true},
      {true, false, 2.01f, true},
      {true, false, std::numeric_limits<float>::quiet_NaN(), true},  // counts as 1
      {true, false, -3, false},
      {true, false, 1.0005f, false},
      {false, false, 1, true},
  };
  int i = 0;
  for (const Step& s : steps)
    EXPECT_EQ(fontfallback::setPixelFontMode(s.desktop, s.vectorLanguage, s.scale), s.changed)
        << "step " << i++;
  for (const char* code : {"pl", "ro", "ru", "el", "vi", "zh", "ar"})
    EXPECT_TRUE(fontfallback::languageNeedsVectorFont(code)) << code;
  for (const char* code : {"en", "de", "RU", "ru-RU", "zh_CN", ""})
    EXPECT_FALSE(fontfallback::languageNeedsVectorFont(code)) << code;
}

TEST_F(UiTextTest, ScriptClassesLoadOnceOnFirstUse) {
  EXPECT_EQ(fontfallback::loadedFallbackFaces(), 0u);
  fontfallback::ensureFontsForText("plain Latin text");
  EXPECT_EQ(fontfallback::fallbackGeneration(), 0u);

  const size_t faces = rml::GetFontEngine().faceCount();
  fontfallback::ensureFontsForText("\xE4\xB8\xAD\xE6\x96\x87 \xD8\xB9");  // CJK and Arabic
  EXPECT_TRUE(fontFallbackGroup(1)->tried);
  EXPECT_TRUE(fontFallbackGroup(3)->tried);
  EXPECT_FALSE(fontFallbackGroup(2)->tried);
  EXPECT_EQ(fontfallback::fallbackGeneration(), 2u);
  EXPECT_EQ(fontfallback::loadedFallbackFaces(), 2u);
  EXPECT_EQ(rml::GetFontEngine().faceCount(), faces + 2);
  fontfallback::ensureFontsForText("\xE5\xAD\x97");  // another CJK character: nothing new
  EXPECT_EQ(fontfallback::fallbackGeneration(), 2u);

  // Symbols take a face from their list and one from the second list.
  fontfallback::ensureScriptFont(2);
  EXPECT_EQ(fontfallback::loadedFallbackFaces(), 4u);

  // Without candidates, the program's own face serves CJK; nothing at all
  // still marks the class attempted.
  fontfallback::resetFallbackFonts();
  withoutCandidates(1);
  withoutCandidates(5);
  fontfallback::setCjkFallbackPath(kNotoCjk);
  fontfallback::ensureScriptFont(1);
  fontfallback::ensureScriptFont(5);
  EXPECT_EQ(fontfallback::loadedFallbackFaces(), 1u);
  EXPECT_TRUE(fontFallbackGroup(5)->tried);
  fontfallback::setCjkFallbackPath("");
  // A truncated sequence at the end stops the scan.
  fontfallback::resetFallbackFonts();
  fontfallback::ensureFontsForText("ab\xD8");
  EXPECT_EQ(fontfallback::fallbackGeneration(), 0u);
}

TEST_F(UiTextTest, EmojiProviderPacedByTheClockAndGivenUpAfterThreeFailures) {
  withoutCandidates(6);
  std::vector<std::string> answers;
  int asked = 0;
  fontfallback::setEmojiFontProvider([&](bool fetch) {
    EXPECT_TRUE(fetch);
    std::string answer = asked < int(answers.size()) ? answers[asked] : "";
    ++asked;
    return answer;
  });
  answers = {"", "", kLiberationSans, "/nonexistent/emoji.ttf", kNotoCjk, kNotoEmoji};
  struct Step {
    int64_t advanceNs;
    int askedAfter;
    bool triedAfter;
  };
  const Step steps[] = {
      {0, 1, false},              // first ask: empty, retried later
      {0, 1, false},              // within the second: not asked
      {999'999'999, 1, false},    // still too soon
      {1, 2, false},              // a second after the last try: empty again
      {1'000'000'000, 3, false},  // a face without colour tables: failure 1
      {1'000'000'000, 4, false},  // missing: failure 2
      {1'000'000'000, 5, true},   // a collection: failure 3, the provider is done
      {1'000'000'000, 5, true},   // never asked again
  };
  for (size_t i = 0; i < std::size(steps); ++i) {
    clockNs += steps[i].advanceNs;
    fontfallback::ensureFontsForText("\xF0\x9F\x98\x80");
    EXPECT_EQ(asked, steps[i].askedAfter) << "step " << i;
    EXPECT_EQ(fontFallbackGroup(6)->tried, steps[i].triedAfter) << "step " << i;
  }
  EXPECT_FALSE(fontfallback::emojiFontLoaded());

  // A provider that answers with a colour face ends the search with it.
  fontfallback::resetFallbackFonts();
  asked = 0;
  answers = {"", kNotoEmoji};
  fontfallback::ensureFontsForText("\xF0\x9F\x98\x80");
  clockNs += 1'000'000'000;
  fontfallback::ensureFontsForText("\xF0\x9F\x98\x80");
  EXPECT_EQ(asked, 2);
  EXPECT_TRUE(fontfallback::emojiFontLoaded());
  EXPECT_TRUE(fontFallbackGroup(6)->tried);
  EXPECT_EQ(fontfallback::loadedFallbackFaces(), 1u);
}

TEST_F(UiTextTest, EmojiFaceWithoutProviderIsAttemptedOnce) {
  withoutCandidates(6);
  fontfallback::ensureFontsForText("\xF0\x9F\x98\x80");
  EXPECT_TRUE(fontFallbackGroup(6)->tried);
  EXPECT_EQ(fontfallback::fallbackGeneration(), 1u);
  clockNs += 5'000'000'000;
  fontfallback::ensureFontsForText("\xF0\x9F\x98\x80");
  EXPECT_EQ(fontfallback::fallbackGeneration(), 1u);
  // The Debian colour face, when it is there, loads the class at once.
  fontfallback::resetFallbackFonts();
  fontFallbackGroups() = savedGroups;
  fontfallback::ensureFontsForText("\xF0\x9F\x98\x80");
  EXPECT_TRUE(fontfallback::emojiFontLoaded());
}

TEST_F(UiTextTest, EmojiFacesNeedColourTablesInTheirHeader) {
  struct Case {
    const char* path;
    bool colour;
    bool loads;
  };
  const Case cases[] = {
      {kNotoEmoji, true, true},       {kNotoCjk, true, false},  // a collection ("ttcf")
      {kLiberationSans, true, false},                           // no CBDT or sbix table
      {kLiberationSans, false, true}, {"/nonexistent/face.ttf", false, false},
  };
  for (const Case& c : cases) EXPECT_EQ(fontfallback::loadFallbackFace(c.path, c.colour), c.loads) << c.path;

  // The table scan alone: records count only when wholly inside the bytes read.
  auto header = [](uint16_t tables, std::vector<std::pair<size_t, const char*>> records, size_t size) {
    std::vector<uint8_t> h(size, 0);
    std::memcpy(h.data(), "\0\1\0\0", std::min<size_t>(4, size));
    if (size > 5) h[4] = uint8_t(tables >> 8), h[5] = uint8_t(tables);
    for (auto [index, tag] : records)
      if (12 + 16 * index + 4 <= size) std::memcpy(&h[12 + 16 * index], tag, 4);
    return h;
  };
  struct Scan {
    std::vector<uint8_t> bytes;
    bool colour;
  };
  std::vector<uint8_t> collection = header(1, {{0, "CBDT"}}, 28);
  std::memcpy(collection.data(), "ttcf", 4);
  const Scan scans[] = {
      {header(1, {{0, "CBDT"}}, 28), true},
      {header(2, {{1, "sbix"}}, 44), true},
      {header(1, {{0, "CBDT"}}, 27), false},  // the record is cut
      {header(0, {{0, "CBDT"}}, 28), false},  // not among the counted records
      {header(1, {{0, "CBDT"}}, 11), false},  // shorter than the table directory
      {collection, false},
      {header(300, {{254, "CBDT"}}, 4096), true},   // ends at byte 4092
      {header(300, {{255, "sbix"}}, 4096), false},  // would end past the 4096 bytes read
      {header(1, {{0, "COLR"}}, 28), false},
  };
  int i = 0;
  for (const Scan& s : scans)
    EXPECT_EQ(fontfallback::headerHasColourTables(s.bytes), s.colour) << "scan " << i++;
}

TEST_F(UiTextTest, WidthsOfRightToLeftTextAreCached) {
  const std::string lamAlef = "\xD9\x84\xD8\xA7";  // lam, alef: one ligature once shaped
  fontfallback::ensureFontsForText(lamAlef);
  ShapingFontEngine& engine = shaping();
  const rml::FontFaceHandle* face = engine.GetFontFaceHandle("liberation sans", false, 400, 20);
  ASSERT_NE(face, nullptr);

  const float width = face->GetStringWidth(lamAlef);
  EXPECT_EQ(engine.cachedWidths(), 1u);
  EXPECT_EQ(width, engine.FontEngine::GetStringWidth(*face, game::toVisualOrder(lamAlef), 0, 0));
  EXPECT_EQ(face->GetStringWidth(lamAlef), width);
  EXPECT_EQ(engine.cachedWidths(), 1u);  // measured once
  EXPECT_EQ(face->GetStringWidth("Latin"), engine.FontEngine::GetStringWidth(*face, "Latin", 0, 0));
  EXPECT_EQ(engine.cachedWidths(), 1u);  // left-to-right text is not cached
  // Drawing uses the shaped text too: one glyph, the ligature.
  std::vector<rml::TextMesh> meshes;
  engine.GenerateString(*face, lamAlef, {255, 255, 255, 255}, 0, 0, 0, meshes);
  size_t quads = 0;
  for (const auto& m : meshes) quads += m.vertices.size() / 4;
  EXPECT_EQ(quads, 1u);

  // A new fallback face (a new generation) measures again.
  fontfallback::ensureScriptFont(5);
  EXPECT_EQ(face->GetStringWidth(lamAlef), width);
  EXPECT_EQ(engine.cachedWidths(), 2u);
  // So does a new letter spacing.
  face->GetStringWidth(lamAlef, 1.5f);
  EXPECT_EQ(engine.cachedWidths(), 3u);

  // Released font resources empty the cache.
  rml::ReleaseFontResources();
  EXPECT_EQ(engine.cachedWidths(), 0u);
  face = engine.GetFontFaceHandle("liberation sans", false, 400, 20);
  EXPECT_EQ(face->GetStringWidth(lamAlef), width);
  EXPECT_EQ(engine.cachedWidths(), 1u);

  // The entry after 4096 empties the cache first.
  rml::ReleaseFontResources();
  face = engine.GetFontFaceHandle("liberation sans", false, 400, 20);
  for (int i = 0; i < 4096; ++i) face->GetStringWidth("\xD8\xA8" + std::to_string(i));
  EXPECT_EQ(engine.cachedWidths(), 4096u);
  face->GetStringWidth(
      "\xD8\xA8"
      "4096");
  EXPECT_EQ(engine.cachedWidths(), 1u);
}

TEST_F(UiTextTest, EmojiReadyIsTakenOnce) {
  // Nothing stripped: nothing to report.
  EXPECT_FALSE(fontfallback::takeEmojiFontReady());

  // Stripped while the provider has nothing; it reports once the face arrives.
  withoutCandidates(6);
  std::string answer;
  fontfallback::setEmojiFontProvider([&](bool) { return answer; });
  fontfallback::setEmojiPending();
  EXPECT_FALSE(fontfallback::takeEmojiFontReady());
  EXPECT_TRUE(fontfallback::emojiPending());  // still waiting for the provider
  clockNs += 1'000'000'000;
  answer = kNotoEmoji;
  EXPECT_TRUE(fontfallback::takeEmojiFontReady());
  EXPECT_FALSE(fontfallback::emojiPending());
  EXPECT_FALSE(fontfallback::takeEmojiFontReady());

  // Given up (no candidate, no provider): pending ends without a report.
  fontfallback::resetFallbackFonts();
  fontfallback::setEmojiFontProvider(nullptr);
  fontfallback::setEmojiPending();
  EXPECT_FALSE(fontfallback::takeEmojiFontReady());
  EXPECT_FALSE(fontfallback::emojiPending());
  EXPECT_TRUE(fontFallbackGroup(6)->tried);
}

}  // namespace
}  // namespace vantrel::ui::test
