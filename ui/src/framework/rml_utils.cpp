#include "ui/src/framework/rml_utils.h"

#include <cmath>
#include <span>

#include "core/memory.h"
#include "core/text.h"
#include "game/text/formatting.h"
#include "game/text/rtl_text.h"
#include "rml/core.h"
#include "rml/text/font_engine.h"
#include "ui/src/integration/ui_text.h"

namespace vantrel::ui {

namespace {

constexpr std::string_view kVeskCardPrefix = "ITEM_CUSTOM_VESK_CARD_";
constexpr unsigned kVeskCardAmounts[] = {10, 50, 100, 250, 500, 1000, 2000};

// v with `decimals` digits after the point, never a locale's comma; no
// negative zero and no text for a value that is not finite.
std::string fixedText(float v, int decimals) {
  std::string out = mem::fixedText(std::isfinite(v) ? double(v) : 0.0, decimals);
  if (out[0] == '-' && out.find_first_not_of("-0.") == std::string::npos) out.erase(0, 1);
  return out;
}

const rml::FontFaceHandle* liberationFace(float sizeDp, bool bold, float scale) {
  const long px = std::max(1L, std::lround(double(sizeDp) * double(scale)));
  return rml::GetFontEngine().GetFontFaceHandle("Liberation Sans", false, bold ? 700 : 400, float(px));
}

float measure(const rml::FontFaceHandle& face, std::string_view text) {
  return rml::GetFontEngine().GetStringWidth(face, text, 0, 0);
}

}  // namespace

std::string rmlSafeText(const std::string& text) {
  return rmlSafeTextView(std::string(text));
}

std::string dp(float v) {
  return fixedText(v, 3) + "dp";
}

std::string dpSnapped(float v, float scale) {
  if (!(scale > 0) || !std::isfinite(scale)) return dp(v);
  return dp(float(std::round(double(v) * double(scale)) / double(scale)));
}

std::string fixed4(float v) {
  return fixedText(v, 4);
}

std::string iconRml(uint32_t icon) {
  if (icon == 0xFFFFFFFFu) return {};
  return "<icon iid=\"" + std::to_string(icon) +
         "\" style=\"position: absolute; left: 0; top: 0; width: 100%; height: 100%; display: block;\"/>";
}

std::string iconRmlDim(uint32_t icon, int dim) {
  if (icon == 0xFFFFFFFFu) return {};
  std::string out = "<icon iid=\"" + std::to_string(icon) + "\"";
  if (dim >= 1) out += " dim=\"" + std::to_string(dim) + "\"";
  return out + "/>";
}

std::string clipChars(const std::string& utf8, size_t maxChars) {
  const std::vector<uint32_t> cps = game::utf8ToCodepoints(utf8);
  if (cps.size() <= maxChars) return utf8;
  if (maxChars <= 1) return "...";
  std::string out;
  for (size_t i = 0; i + 1 < maxChars; ++i) appendUtf8(out, char32_t(cps[i]));
  return out + "...";
}

std::string fitTextToWidth(const std::string& text, float sizeDp, bool bold, float maxWidthDp, float scale) {
  if (text.empty() || !(maxWidthDp > 0) || !(scale > 0)) return text;
  const rml::FontFaceHandle* face = liberationFace(sizeDp, bold, scale);
  if (!face) return text;
  const float limit = maxWidthDp * scale;
  if (measure(*face, text) <= limit) return text;
  std::vector<uint32_t> cps = game::utf8ToCodepoints(text);
  while (!cps.empty()) {
    cps.pop_back();
    std::string candidate;
    for (uint32_t cp : cps) appendUtf8(candidate, char32_t(cp));
    candidate += "\xE2\x80\xA6";
    if (measure(*face, candidate) <= limit) return candidate;
  }
  return "\xE2\x80\xA6";
}

float textWidthDp(const std::string& text, float sizeDp, bool bold, float scale) {
  if (text.empty() || !(scale > 0)) return 0;
  const rml::FontFaceHandle* face = liberationFace(sizeDp, bold, scale);
  if (!face) return 0;
  return measure(*face, text) / scale;
}

std::vector<std::string> splitColon(const std::string& s) {
  std::vector<std::string> fields;
  size_t start = 0;
  for (;;) {
    const size_t colon = s.find(':', start);
    if (colon == std::string::npos) {
      fields.push_back(s.substr(start));
      return fields;
    }
    fields.push_back(s.substr(start, colon - start));
    start = colon + 1;
  }
}

bool isSkinChangeScroll(const std::string& code) {
  return code == "ITEM_EVENT_CHAR_SKIN_CHANGE_SCROLL";
}

CoachRingBuilder coachRingRml(float x, float y, float w, float h, float scale) {
  return [=](float grow, float border, const char* colour, const char* extraClass) {
    const float width = w + 10 + 2 * grow;
    const float height = h + 10 + 2 * grow;
    std::string out = "<div class=\"abs";
    out += extraClass ? extraClass : "";
    out += "\" style=\"left: " + dpSnapped(x - 5 - grow, scale) + "; top: " + dpSnapped(y - 5 - grow, scale) +
           "; width: " + dpSnapped(width, scale) + "; height: " + dpSnapped(height, scale) +
           "; border: " + dpSnapped(border, scale) + " " + (colour ? colour : "") +
           "; border-radius: " + dpSnapped(width / 2, scale) + ";\"></div>";
    return out;
  };
}

std::string welcomeCoachRings(float x, float y, float w, float h, float scale) {
  const CoachRingBuilder ring = coachRingRml(x, y, w, h, scale);
  return ring(0, 2, "#ffd978", " coach-ring") + ring(2, 3, "#2a1d0ce6", " coach-ring") +
         ring(5, 3, "#ffd06e47", " coach-ring") + ring(8, 4, "#ffd06e1f", " coach-ring");
}

ScaledRectBuilder scaledRectStyle(float k, float scale) {
  return [=](float x, float y, float w, float h) {
    return "left: " + dpSnapped(x * k, scale) + "; top: " + dpSnapped(y * k, scale) +
           "; width: " + dpSnapped(w * k, scale) + "; height: " + dpSnapped(h * k, scale) + ";";
  };
}

std::string replaceN(std::string text, int n) {
  const std::string number =
      n < 0 ? "-" + game::formatThousands(uint64_t(-int64_t(n))) : game::formatThousands(uint64_t(n));
  size_t at = 0;
  while ((at = text.find("{n}", at)) != std::string::npos) {
    text.replace(at, 3, number);
    at += number.size();
  }
  return text;
}

unsigned veskCardAmount(std::string_view code) {
  if (code.size() <= kVeskCardPrefix.size() || code.substr(0, kVeskCardPrefix.size()) != kVeskCardPrefix)
    return 0;
  for (unsigned amount : kVeskCardAmounts)
    if (code.substr(kVeskCardPrefix.size()) == std::to_string(amount)) return amount;
  return 0;
}

}  // namespace vantrel::ui
