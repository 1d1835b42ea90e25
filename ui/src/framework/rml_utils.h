// The toolbox of window code: how a text from a player, the server or a table
// becomes RML, how lengths and icons are written, how a text is shortened to a
// number of characters or to a width, and how an action string is split.
// Every number written into RML is formatted independently of the locale.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace vantrel::ui {

// The text made safe for RML (ui::rmlSafeTextView of a copy).
std::string rmlSafeText(const std::string& text);

// v as "%.3fdp" ("12.000dp").
std::string dp(float v);
// v x scale rounded to a whole device pixel, divided by scale, as "%.3fdp".
std::string dpSnapped(float v, float scale);
// v as "%.4f" (a transform's scale); lengths in px come from ui::pxText.
std::string fixed4(float v);

// A full-size icon element of the icon atlas; empty for 0xFFFFFFFF (no icon).
std::string iconRml(uint32_t icon);
// An icon element with a dim attribute when dim is at least 1; no style.
std::string iconRmlDim(uint32_t icon, int dim);

// The text when it has at most maxChars code points, else its first
// maxChars - 1 code points and "..." ("..." alone for 0 and 1).
std::string clipChars(const std::string& utf8, size_t maxChars);

// The text when it fits maxWidthDp in "Liberation Sans" at sizeDp (bold: 700),
// else its longest code-point prefix that fits followed by "…"; "…" alone
// when nothing does. Unchanged without a font engine or face.
std::string fitTextToWidth(const std::string& text, float sizeDp, bool bold, float maxWidthDp, float scale);
// The width in dp of the text in that face; 0 when it cannot be measured.
float textWidthDp(const std::string& text, float sizeDp, bool bold, float scale);

// The fields between ':' characters, empty ones kept.
std::vector<std::string> splitColon(const std::string& s);

// The character capsule item.
bool isSkinChangeScroll(const std::string& code);

// A guide ring around the target rectangle {x, y, w, h} (dp) at a scale:
// builder(grow, border, colour, extraClass) gives one absolutely placed div.
using CoachRingBuilder =
    std::function<std::string(float grow, float border, const char* colour, const char* extraClass)>;
CoachRingBuilder coachRingRml(float x, float y, float w, float h, float scale);
// The four rings of the welcome guide around a target, outermost last.
std::string welcomeCoachRings(float x, float y, float w, float h, float scale);

// "left: X; top: Y; width: W; height: H;" with each value dpSnapped(v x k, scale).
using ScaledRectBuilder = std::function<std::string(float x, float y, float w, float h)>;
ScaledRectBuilder scaledRectStyle(float k, float scale);

// Every "{n}" replaced by n with thousands separators; inserted numbers are not searched again.
std::string replaceN(std::string text, int n);

// The amount of a premium currency card code ("ITEM_CUSTOM_VESK_CARD_" and one
// of 10, 50, 100, 250, 500, 1000, 2000); 0 for every other code.
unsigned veskCardAmount(std::string_view code);

}  // namespace vantrel::ui
