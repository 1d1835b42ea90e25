#include "ui/src/integration/ui_text.h"

#include <algorithm>

#include "rml/dom/element.h"
#include "ui/src/integration/font_fallback.h"

namespace vantrel::ui {
namespace {

// Length of the UTF-8 sequence a lead byte starts; any other byte is one.
size_t sequenceLength(unsigned char lead) {
  if ((lead & 0xE0) == 0xC0) return 2;
  if ((lead & 0xF0) == 0xE0) return 3;
  if ((lead & 0xF8) == 0xF0) return 4;
  return 1;
}

bool inRange(char32_t cp, char32_t first, char32_t last) {
  return cp >= first && cp <= last;
}

// The code points the emoji face draws among the symbol blocks.
bool isEmojiSymbol(char32_t cp) {
  static constexpr char32_t kRanges[][2] = {
      {0x231A, 0x231B}, {0x2328, 0x2328}, {0x23CF, 0x23CF}, {0x23E9, 0x23F3}, {0x23F8, 0x23FA},
      {0x24C2, 0x24C2}, {0x25AA, 0x25AB}, {0x25B6, 0x25B6}, {0x25C0, 0x25C0}, {0x25FB, 0x25FE},
      {0x2600, 0x2604}, {0x2607, 0x265F}, {0x2668, 0x26FF}, {0x2702, 0x2712}, {0x2714, 0x2716},
      {0x2718, 0x27BF}, {0x2934, 0x2935}, {0x2B05, 0x2B07}, {0x2B1B, 0x2B1C}, {0x2B50, 0x2B50},
      {0x2B55, 0x2B55},
  };
  for (const auto& r : kRanges)
    if (inRange(cp, r[0], r[1])) return true;
  return false;
}

// U+200D, U+FE0E and U+FE0F as UTF-8.
constexpr std::string_view kInvisibles[] = {"\xE2\x80\x8D", "\xEF\xB8\x8E", "\xEF\xB8\x8F"};

}  // namespace

int scriptClass(char32_t cp) {
  if (inRange(cp, 0x0590, 0x05FF)) return 4;
  if (inRange(cp, 0x0600, 0x077F)) return 3;
  if (inRange(cp, 0x0E00, 0x0E7F)) return 5;
  if (inRange(cp, 0x1100, 0x11FF)) return 1;
  if (cp <= 0x1FFF) return 0;
  if (inRange(cp, 0xFB50, 0xFDFF) || inRange(cp, 0xFE70, 0xFEFE)) return 3;
  if (inRange(cp, 0xFB1D, 0xFB4F)) return 4;
  if (inRange(cp, 0x3000, 0x9FFF) || inRange(cp, 0xAC00, 0xD7FF) || inRange(cp, 0xF900, 0xFAFF) ||
      inRange(cp, 0xFF00, 0xFFEF) || inRange(cp, 0x20000, 0x2FFFF))
    return 1;
  if (inRange(cp, 0x1F000, 0x1FAFF)) return 6;
  if (isEmojiSymbol(cp)) return 6;
  if (cp == 0x2605 || cp == 0x2606 || cp == 0x2713 || cp == 0x2717) return 2;
  if (inRange(cp, 0x2000, 0x2BFF) || inRange(cp, 0x1D000, 0x1EFFF) || inRange(cp, 0xE000, 0xF8FF)) return 2;
  return 0;
}

std::string stripEmoji(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size();) {
    const auto lead = static_cast<unsigned char>(text[i]);
    const size_t full = sequenceLength(lead);
    const size_t length = std::min(full, text.size() - i);  // cut at the end of the text
    if (length >= 3) {
      char32_t cp = lead & (full == 3 ? 0x0F : 0x07);
      for (size_t k = 1; k < length; ++k) cp = (cp << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
      if (scriptClass(cp) == 6) {
        i += length;
        continue;
      }
    }
    out.append(text.substr(i, length));
    i += length;
  }
  return out;
}

std::string rmlSafeTextView(std::string_view text) {
  fontfallback::ensureFontsForText(text);
  if (!fontfallback::emojiFontLoaded()) {
    const bool high =
        std::any_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) >= 0xE2; });
    if (high) {
      std::string stripped = stripEmoji(text);
      if (stripped.size() < text.size()) {
        fontfallback::setEmojiPending();
        return rmlSafeTextView(stripped);
      }
    }
  }
  std::string visible;
  bool hasInvisible = false;
  for (std::string_view seq : kInvisibles)
    hasInvisible = hasInvisible || text.find(seq) != std::string_view::npos;
  if (hasInvisible) {
    visible.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
      bool skip = false;
      for (std::string_view seq : kInvisibles)
        if (text.substr(i, seq.size()) == seq) {
          i += seq.size();
          skip = true;
          break;
        }
      if (!skip) visible += text[i++];
    }
    text = visible;
  }
  return rml::EncodeRml(text);
}

}  // namespace vantrel::ui
