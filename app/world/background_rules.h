// The background card's texts and sizes, and the labels of the background
// notification, apart from the scene so that they can be checked alone.
#pragma once

#include <array>
#include <functional>
#include <string>

namespace vantrel_app::bgcard {

struct Label {
  const char* key;
  const char* english;
};

// The notification's labels, in the order the platform reads them.
inline constexpr std::array<Label, 16> kLabels = {{
    {"bg.level", "Lv"},
    {"bg.exp", "EXP"},
    {"bg.sp", "SP"},
    {"bg.gold", "Gold"},
    {"bg.channel", "CH"},
    {"bg.hp", "HP"},
    {"bg.mp", "MP"},
    {"bg.botRunning", "Bot: running"},
    {"bg.botPaused", "Bot: paused"},
    {"bg.bot", "Bot"},
    {"bg.target", "Target"},
    {"bg.kills", "Kills"},
    {"bg.deaths", "Deaths"},
    {"bg.reconnecting", "Reconnecting..."},
    {"bg.offline", "Offline"},
    {"bg.tapToOpen", "Tap to open the game"},
}};

inline constexpr Label kPermTitle = {"bg.permTitle", "Background mode"};
inline constexpr Label kPermText = {
    "bg.permText",
    "While the game runs in the background, Vantrel Dediva shows a small notification and, if you allow it, "
    "a "
    "small floating window with your character name, level, EXP and SP. It updates only every few seconds to "
    "save "
    "battery. Allow notifications and \"display over other apps\" on the next screens."};
inline constexpr Label kPermOk = {"bg.permOk", "Continue"};
inline constexpr Label kPermLater = {"bg.permLater", "Later"};

// The labels joined by tabs, each label's tabs and line breaks made spaces.
std::string joinLabels(const std::function<std::string(const char* key, const char* english)>& localized);

// What the card shows.
struct CardLayout {
  float logoWidth = 0, logoHeight = 0;
  float columnWidth = 0;
};
// W, H: the layout size in dp, or the surface when either is not positive.
CardLayout layoutCard(float layoutWidth, float layoutHeight, float surfaceWidth, float surfaceHeight);

struct CardTexts {
  std::string name;  // name, two spaces, level label, level
  std::string exp;   // "EXP 45.6%"
  std::string sp;
  std::string fill;  // bar width "45.7%"
};
CardTexts cardTexts(const std::string& ownName, int level, double exp, double expToNext, int64_t skillPoints,
                    const std::string& levelLabel, const std::string& expLabel, const std::string& spLabel);

// "%.2fdp"
std::string dp(float value);

}  // namespace vantrel_app::bgcard
