#include "ui/src/integration/font_fallback_groups.h"

namespace vantrel::ui {
namespace {

// Debian's font files (fonts-noto-cjk, fonts-noto-core, fonts-noto-color-emoji,
// fonts-dejavu-core).
constexpr const char* kNotoTtf = "/usr/share/fonts/truetype/noto/";
constexpr const char* kNotoOtf = "/usr/share/fonts/opentype/noto/";
constexpr const char* kDejaVu = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

std::string noto(const char* file) {
  return std::string(kNotoTtf) + file;
}

std::vector<FontFallbackGroup> buildFontGroups() {
  return {
      {1,
       "vantrel-fb-cjk",
       {"/system/fonts/NotoSansCJK-Regular.ttc", "/system/fonts/SECCJK-Regular.ttc",
        "/system/fonts/NotoSansCJKjp-Regular.otf", "/system/fonts/NotoSansCJKkr-Regular.otf",
        "/system/fonts/NotoSansCJKsc-Regular.otf", "/system/fonts/NotoSansSC-Regular.otf",
        "/system/fonts/NotoSansJP-Regular.otf", "/system/fonts/NotoSansKR-Regular.otf",
        "/system/fonts/SourceHanSansCN-Regular.otf", "/system/fonts/DroidSansFallbackFull.ttf",
        "/system/fonts/DroidSansFallback.ttf", "C:/Windows/Fonts/msyh.ttc", "C:/Windows/Fonts/malgun.ttf",
        "C:/Windows/Fonts/YuGothR.ttc", "C:/Windows/Fonts/simsun.ttc",
        std::string(kNotoOtf) + "NotoSansCJK-Regular.ttc",
        std::string(kNotoOtf) + "NotoSerifCJK-Regular.ttc"},
       false,
       false},
      {2,
       "vantrel-fb-symbols",
       {"/system/fonts/NotoSansSymbols-Regular-Subsetted.ttf", "/system/fonts/NotoSansSymbols2-Regular.ttf",
        "/system/fonts/SECFallback.ttf", "C:/Windows/Fonts/seguisym.ttf", noto("NotoSansSymbols-Regular.ttf"),
        noto("NotoSansSymbols2-Regular.ttf"), kDejaVu},
       false,
       false},
      {3,
       "vantrel-fb-arabic",
       {"/system/fonts/NotoNaskhArabic-Regular.ttf", "/system/fonts/NotoNaskhArabicUI-Regular.ttf",
        "/system/fonts/NotoSansArabic-Regular.ttf", "/system/fonts/NotoSansArabicUI-Regular.ttf",
        "C:/Windows/Fonts/segoeui.ttf", "C:/Windows/Fonts/arial.ttf", "C:/Windows/Fonts/tahoma.ttf",
        noto("NotoNaskhArabic-Regular.ttf"), noto("NotoSansArabic-Regular.ttf"), kDejaVu},
       false,
       false},
      {4,
       "vantrel-fb-hebrew",
       {"/system/fonts/NotoSansHebrew-Regular.ttf", "/system/fonts/NotoSerifHebrew-Regular.ttf",
        "C:/Windows/Fonts/segoeui.ttf", noto("NotoSansHebrew-Regular.ttf"),
        noto("NotoSerifHebrew-Regular.ttf"), kDejaVu},
       false,
       false},
      {5,
       "vantrel-fb-thai",
       {"/system/fonts/NotoSansThai-Regular.ttf", "/system/fonts/NotoSansThaiUI-Regular.ttf",
        "C:/Windows/Fonts/tahoma.ttf", noto("NotoSansThai-Regular.ttf"), noto("NotoSerifThai-Regular.ttf")},
       false,
       false},
      {6,
       "vantrel-fb-emoji",
       {"/system/fonts/SamsungColorEmoji.ttf", "/system/fonts/NotoColorEmojiLegacy.ttf",
        "/system/fonts/NotoColorEmoji.ttf", "/product/fonts/NotoColorEmojiLegacy.ttf",
        "/product/fonts/NotoColorEmoji.ttf", "/system_ext/fonts/NotoColorEmojiLegacy.ttf",
        "/system/fonts/HwColorEmoji.ttf", "/system/fonts/ColorUniEmoji.ttf", "/system/fonts/ColorEmoji.ttf",
        "/system/fonts/MiuiEmoji.ttf", "/system/fonts/OplusColorEmoji.ttf", noto("NotoColorEmoji.ttf")},
       false,
       true},
  };
}

// Built with the other static tables, before main.
[[maybe_unused]] const bool kBuiltAtStart = (fontFallbackGroups(), secondSymbolFiles(), true);

}  // namespace

std::vector<FontFallbackGroup>& fontFallbackGroups() {
  static std::vector<FontFallbackGroup> groups = buildFontGroups();
  return groups;
}

FontFallbackGroup* fontFallbackGroup(int id) {
  for (FontFallbackGroup& g : fontFallbackGroups()) {
    if (g.id == id) return &g;
  }
  return nullptr;
}

const std::vector<std::string>& secondSymbolFiles() {
  // The phone's second symbols subset and maths faces; Debian splits the same
  // ranges over Noto Sans Symbols 2 and Noto Sans Math.
  static const std::vector<std::string> files = {
      "/system/fonts/NotoSansSymbols-Regular-Subsetted2.ttf",
      "/system/fonts/NotoSansSymbols2-Regular.ttf",
      "/system/fonts/NotoSansMath-Regular.ttf",
      "/system/fonts/SECFallback.ttf",
      noto("NotoSansSymbols2-Regular.ttf"),
      noto("NotoSansMath-Regular.ttf"),
  };
  return files;
}

std::string& cjkExtraFontPath() {
  static std::string path;
  return path;
}

std::string& arabicExtraFontPath() {
  static std::string path;
  return path;
}

}  // namespace vantrel::ui
