#include "game/settings/settings.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string_view>

#include "game/model/character/weapon_swap.h"
#include "game/settings/key_bindings.h"
#include "game/settings/number_text.h"
#include "game/settings/settings_file.h"

namespace vantrel::game {

namespace {

bool gDesktopLayout = false;
const bool kTextureBoost = false;

constexpr size_t kMaxWindowPositions = 80;
constexpr size_t kMaxImbueSkills = 32;
constexpr size_t kMaxImbueNameBytes = 64;
constexpr size_t kMaxImbueValueBytes = 96;
constexpr size_t kMaxPkProtectionNames = 64;

int clampInt(int value, int lo, int hi) { return std::min(std::max(value, lo), hi); }

// The candidate nearest to `value`; a later candidate wins only when strictly
// nearer, so ties keep the earlier (smaller) one.
int nearestOf(int value, std::initializer_list<int> candidates) {
  int best = *candidates.begin();
  for (int c : candidates) {
    if (std::abs(value - c) < std::abs(value - best)) best = c;
  }
  return best;
}

bool oneOf(int value, std::initializer_list<int> allowed) {
  return std::find(allowed.begin(), allowed.end(), value) != allowed.end();
}

bool oneOf(const std::string& value, std::initializer_list<std::string_view> allowed) {
  return std::find(allowed.begin(), allowed.end(), value) != allowed.end();
}

bool isAsciiLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool isAsciiDigit(char c) { return c >= '0' && c <= '9'; }

// A text field must stay on its own line of settings.cfg.
void stripLineBreaks(std::string& text) {
  std::erase_if(text, [](char c) { return c == '\r' || c == '\n' || c == '\0'; });
}

void clearInvalidChangelogTime(std::string& text) {
  if (text.size() > 16 ||
      !std::all_of(text.begin(), text.end(), [](char c) { return isAsciiDigit(c) || c == '-' || c == ':' || c == ' '; })) {
    text.clear();
  }
}

// The 17 detail fields a graphics preset sets.
#define VANTREL_PRESET_FIELDS(F)                                                                       \
  F(shadowDetail) F(backgroundSightRange) F(characterSightRange) F(waterReflection) F(enhancedWater)   \
  F(textureDetail) F(textureAnisotropy) F(lensFlare) F(softParticles) F(environmentShadows)            \
  F(worldObjectLod) F(realGrass) F(adaptiveQuality) F(skillLightEffects) F(windAnimation)              \
  F(grassDistance) F(bloomIntensity)

bool presetFieldsEqual(const Settings& a, const Settings& b) {
#define VANTREL_PRESET_EQUAL(field) if (a.field != b.field) return false;
  VANTREL_PRESET_FIELDS(VANTREL_PRESET_EQUAL)
#undef VANTREL_PRESET_EQUAL
  return true;
}

void copyPresetFields(Settings& to, const Settings& from) {
#define VANTREL_PRESET_COPY(field) to.field = from.field;
  VANTREL_PRESET_FIELDS(VANTREL_PRESET_COPY)
#undef VANTREL_PRESET_COPY
}

}  // namespace

void setSettingsDesktopLayout(bool desktop) { gDesktopLayout = desktop; }
bool settingsDesktopLayout() { return gDesktopLayout; }
bool presetTextureDetailBoost() { return kTextureBoost; }

void Settings::initDefaults() {
  *this = Settings();
  if (!gDesktopLayout) return;
  graphics = 2;
  graphicsCustom = false;
  applyGraphicsPreset(2, presetTextureDetailBoost());
  muteInBackground = false;
  pcProfile = 1;
}

void Settings::applyGraphicsPreset(int preset, bool textureBoost) {
  struct Row {
    int shadow, backgroundSight, characterSight;
    bool water, enhanced;
    int texture, anisotropy;
    bool flare, soft, envShadows, lod, grass, adaptive, skillLight, wind;
    int grassDist, bloom;
  };
  static constexpr Row kPresets[5] = {
      {0, 1, 1, false, false, 0, 1, false, false, false, true, false, false, false, false, 50, 0},
      {1, 3, 3, true, true, 1, 1, false, false, false, true, false, false, true, true, 50, 0},
      {2, 5, 5, true, true, 2, 1, false, false, false, false, false, false, true, true, 50, 0},
      {2, 5, 5, true, true, 2, 4, true, true, true, true, true, false, true, true, 75, 50},
      {2, 5, 5, true, true, 2, 4, true, true, true, true, true, false, true, true, 100, 100},
  };
  const Row& row = kPresets[clampInt(preset, 0, 4)];
  shadowDetail = row.shadow;
  backgroundSightRange = row.backgroundSight;
  characterSightRange = row.characterSight;
  waterReflection = row.water;
  enhancedWater = row.enhanced;
  textureDetail = row.texture;
  textureAnisotropy = row.anisotropy;
  lensFlare = row.flare;
  softParticles = row.soft;
  environmentShadows = row.envShadows;
  worldObjectLod = row.lod;
  realGrass = row.grass;
  adaptiveQuality = row.adaptive;
  skillLightEffects = row.skillLight;
  windAnimation = row.wind;
  grassDistance = row.grassDist;
  bloomIntensity = row.bloom;
  if (gDesktopLayout) return;
  // The touch layout keeps textures sharper on the low presets.
  if (preset == 0 || preset == 1) {
    textureAnisotropy = 4;
    textureDetail = textureBoost ? 2 : 1;
    if (preset == 0) characterSightRange = 2;
  } else if (preset == 2) {
    textureAnisotropy = 4;
  }
}

void Settings::setGraphicsPreset(int preset, bool textureBoost) {
  graphicsCustom = false;
  graphics = clampInt(preset, 0, 4);
  applyGraphicsPreset(graphics, textureBoost);
}

void Settings::normalize() {
#define VANTREL_SETTINGS_STRIP_Text(key) stripLineBreaks(key);
#define VANTREL_SETTINGS_STRIP_Int(key)
#define VANTREL_SETTINGS_STRIP_Bool(key)
#define VANTREL_SETTINGS_STRIP_Double(key)
#define VANTREL_SETTINGS_STRIP(kind, key, def) VANTREL_SETTINGS_STRIP_##kind(key)
  VANTREL_SETTINGS_FIELDS(VANTREL_SETTINGS_STRIP)
#undef VANTREL_SETTINGS_STRIP
#undef VANTREL_SETTINGS_STRIP_Text
#undef VANTREL_SETTINGS_STRIP_Int
#undef VANTREL_SETTINGS_STRIP_Bool
#undef VANTREL_SETTINGS_STRIP_Double

  graphics = clampInt(graphics, 0, 4);
  frameCap = clampInt(frameCap, 0, 7);
  renderScale = nearestOf(clampInt(renderScale, 50, 100), {50, 55, 60, 67, 70, 75, 80, 85, 90, 95, 100});
  textureDetail = clampInt(textureDetail, 0, 2);
  textureAnisotropy = nearestOf(clampInt(textureAnisotropy, 1, 8), {1, 2, 4, 8});
  grassDistance = nearestOf(clampInt(grassDistance, 0, 100), {0, 25, 50, 75, 100});
  bloomIntensity = nearestOf(clampInt(bloomIntensity, 0, 100), {0, 25, 50, 75, 100});
  if (!oneOf(uiScale, {"compacto", "normal", "grande"})) uiScale = "normal";
  if (!oneOf(touchLayout, {"auto", "desktop", "touch"})) touchLayout = "auto";
  if (!oneOf(cameraRotateButton, {"right", "left", "middle"})) cameraRotateButton = "right";
  keyBindings = normalizeKeyBindingsText(keyBindings);
  pcProfile = clampInt(pcProfile, 0, 1);
  if (!std::isfinite(desktopUiScale)) {
    desktopUiScale = 1.0;
  } else {
    double best = 1.0;
    for (double c : {1.0, 1.25, 1.5}) {
      if (std::fabs(desktopUiScale - c) < std::fabs(desktopUiScale - best)) best = c;
    }
    desktopUiScale = best;
  }
  windowMode = clampInt(windowMode, 0, 1);
  if (!(windowWidth >= 640 && windowWidth <= 16384 && windowHeight >= 480 && windowHeight <= 16384)) {
    windowWidth = 0;
    windowHeight = 0;
  }
  extQuickSlot = clampInt(extQuickSlot, 0, 63);
  touchProfile = clampInt(touchProfile, 0, 6);
  toasterProfile = clampInt(toasterProfile, 0, 1);
  brightness = clampInt(brightness, 0, 4);
  shadowDetail = clampInt(shadowDetail, 0, 2);
  backgroundSightRange = clampInt(backgroundSightRange, 1, 5);
  characterSightRange = clampInt(characterSightRange, 1, 5);
  environmentVolume = clampInt(environmentVolume, 0, 100);
  if (!oneOf(chatStripLines, {0, 2, 3, 4})) chatStripLines = 3;
  if (!oneOf(chatStripOpacity, {40, 60, 80, 100})) chatStripOpacity = 80;
  if (!oneOf(chatStripFade, {5, 8, 12, 0})) chatStripFade = 8;
  toasterMode = clampInt(toasterMode, 0, 2);
  fogDistance = clampInt(fogDistance, 0, 4);
  masterVolume = clampInt(masterVolume, 0, 100);
  musicVolume = clampInt(musicVolume, 0, 100);
  effectVolume = clampInt(effectVolume, 0, 100);
  if (!oneOf(language, {"en", "tr", "de", "fr", "es", "pt", "it", "pl", "ro", "ru", "el", "vi", "zh", "ar"})) {
    language = "en";
  }
  cameraSensitivity = clampInt(cameraSensitivity, 0, 8);
  joystickSize = clampInt(joystickSize, 0, 2);
  actionSize = clampInt(actionSize, 0, 2);
  hudScale = clampInt(hudScale, 70, 110);
  controlInset = controlInset < 8 ? 0 : controlInset < 24 ? 16 : 32;
  quickPages = clampInt(quickPages, 0, 4);
  imbueSkills = formatImbueSkills(parseImbueSkills(imbueSkills));
  weaponSwap = weaponSwapNormalize(weaponSwap);
  migrateLegacyPosition("uniqueTracker", uniqueLeft, uniqueTop);
  migrateLegacyPosition("survivalBoard", svBoardLeft, svBoardTop);
  setWindowPositions(windowPositions());
  clearInvalidChangelogTime(changelogSeen);
  clearInvalidChangelogTime(changelogDismissed);

  Settings reference;
  reference.applyGraphicsPreset(graphics, presetTextureDetailBoost());
  if (!graphicsCustom && (graphics == 0 || graphics == 3 || graphics == 4)) copyPresetFields(*this, reference);
  graphicsCustom = !presetFieldsEqual(*this, reference);
}

// ---- Derived values ----

double uiSizeFactor(const std::string& uiScale) {
  if (uiScale == "compacto") return 0.85;
  if (uiScale == "grande") return 1.25;
  return 1.0;
}

double presetPixelRatio(bool uncapped, double d, int preset, double s, double m) {
  if (!(d > 0)) d = 1.0;
  if (!(s > 0)) s = 1.0;
  const double e = std::max(d, 0.5);
  if (uncapped) return std::min(std::min(e, 3.0) * s, m);
  static constexpr double kCaps[5] = {0.75, 1.0, 1.5, 1.5, 2.0};
  const double cap = preset >= 0 && preset <= 4 ? kCaps[preset] : 1.5;
  return std::min(cap, e) * s;
}

// ---- List-valued settings ----

std::vector<std::string> splitCommaList(const std::string& text) {
  std::vector<std::string> pieces;
  size_t start = 0;
  while (start <= text.size()) {
    size_t comma = text.find(',', start);
    if (comma == std::string::npos) comma = text.size();
    if (comma > start) pieces.emplace_back(text, start, comma - start);
    start = comma + 1;
  }
  return pieces;
}

bool isWindowPosName(const std::string& name) {
  if (name.empty() || name.size() > 32 || !isAsciiLetter(name[0])) return false;
  return std::all_of(name.begin(), name.end(), [](char c) { return isAsciiLetter(c) || isAsciiDigit(c); });
}

std::vector<WindowPos> Settings::windowPositions() const {
  std::vector<WindowPos> list;
  for (const std::string& piece : splitCommaList(windowPos)) {
    const size_t first = piece.find(':');
    if (first == std::string::npos || first + 1 >= piece.size()) continue;
    const size_t second = piece.find(':', first + 1);
    if (second == std::string::npos) continue;
    WindowPos pos;
    pos.name = piece.substr(0, first);
    if (!isWindowPosName(pos.name)) continue;
    pos.x = clampInt(leadingInt(std::string_view(piece).substr(first + 1, second - first - 1)), 0, 1000);
    pos.y = clampInt(leadingInt(std::string_view(piece).substr(second + 1)), 0, 1000);
    std::erase_if(list, [&](const WindowPos& p) { return p.name == pos.name; });
    list.push_back(std::move(pos));
    if (list.size() >= kMaxWindowPositions) break;
  }
  return list;
}

bool Settings::windowPosOf(const std::string& name, int* x, int* y) const {
  for (const WindowPos& pos : windowPositions()) {
    if (pos.name != name) continue;
    if (x) *x = pos.x;
    if (y) *y = pos.y;
    return true;
  }
  return false;
}

void Settings::setWindowPositions(const std::vector<WindowPos>& positions) {
  std::string text;
  size_t written = 0;
  for (const WindowPos& pos : positions) {
    if (!isWindowPosName(pos.name)) continue;
    if (written == kMaxWindowPositions) break;
    if (written++ > 0) text += ',';
    text += pos.name;
    text += ':';
    text += std::to_string(clampInt(pos.x, 0, 1000));
    text += ':';
    text += std::to_string(clampInt(pos.y, 0, 1000));
  }
  windowPos = std::move(text);
}

void Settings::setWindowPos(const std::string& name, int x, int y) {
  if (!isWindowPosName(name)) return;
  std::vector<WindowPos> list = windowPositions();
  std::erase_if(list, [&](const WindowPos& p) { return p.name == name; });
  if (list.size() >= kMaxWindowPositions) return;
  list.push_back({name, x, y});
  setWindowPositions(list);
}

void Settings::migrateLegacyPosition(const std::string& name, int& left, int& top) {
  if (left >= 0 && left <= 1000 && top >= 0 && top <= 1000 && !windowPosOf(name, nullptr, nullptr)) {
    setWindowPos(name, left, top);
  }
  left = -1;
  top = -1;
}

bool isImbueSkillValue(const std::string& value) {
  if (value.empty() || value.size() > kMaxImbueValueBytes) return false;
  return std::all_of(value.begin(), value.end(),
                     [](char c) { return (c >= 'A' && c <= 'Z') || isAsciiDigit(c) || c == '_'; });
}

bool parseImbueSkillEntry(const std::string& entry, std::string& name, std::string& value) {
  const size_t colon = entry.find(':');
  if (colon == std::string::npos || colon == 0) return false;
  std::string n = entry.substr(0, colon);
  std::string v = entry.substr(colon + 1);
  if (n.size() > kMaxImbueNameBytes || !isImbueSkillValue(v)) return false;
  name = std::move(n);
  value = std::move(v);
  return true;
}

std::vector<std::pair<std::string, std::string>> parseImbueSkills(const std::string& text) {
  std::vector<std::pair<std::string, std::string>> entries;
  for (const std::string& piece : splitCommaList(text)) {
    std::string name, value;
    if (!parseImbueSkillEntry(piece, name, value)) continue;
    std::erase_if(entries, [&](const auto& e) { return e.first == name; });
    entries.emplace_back(std::move(name), std::move(value));
  }
  if (entries.size() > kMaxImbueSkills) entries.erase(entries.begin(), entries.end() - kMaxImbueSkills);
  return entries;
}

std::string formatImbueSkills(const std::vector<std::pair<std::string, std::string>>& entries) {
  std::string text;
  for (size_t i = 0; i < entries.size(); ++i) {
    if (i > 0) text += ',';
    text += entries[i].first;
    text += ':';
    text += entries[i].second;
  }
  return text;
}

std::string Settings::imbueSkillFor(const std::string& name) const {
  if (name.empty()) return {};
  for (const auto& [n, v] : parseImbueSkills(imbueSkills)) {
    if (n == name) return v;
  }
  return {};
}

void Settings::setImbueSkill(const std::string& name, const std::string& value) {
  if (name.empty() || name.find_first_of(",:") != std::string::npos) return;
  auto entries = parseImbueSkills(imbueSkills);
  std::erase_if(entries, [&](const auto& e) { return e.first == name; });
  if (isImbueSkillValue(value)) entries.emplace_back(name, value);
  if (entries.size() > kMaxImbueSkills) entries.erase(entries.begin(), entries.end() - kMaxImbueSkills);
  imbueSkills = formatImbueSkills(entries);
}

bool Settings::pkProtectionOn(const std::string& name) const {
  const std::string key = name.empty() ? "*" : name;
  const auto pieces = splitCommaList(pkProtectionOff);
  return std::find(pieces.begin(), pieces.end(), key) == pieces.end();
}

void Settings::setPkProtectionOff(const std::string& name, bool on) {
  const std::string key = name.empty() ? "*" : name;
  auto pieces = splitCommaList(pkProtectionOff);
  std::erase(pieces, key);
  if (!on) pieces.push_back(key);
  if (pieces.size() > kMaxPkProtectionNames) pieces.erase(pieces.begin(), pieces.end() - kMaxPkProtectionNames);
  std::string text;
  for (size_t i = 0; i < pieces.size(); ++i) {
    if (i > 0) text += ',';
    text += pieces[i];
  }
  pkProtectionOff = std::move(text);
}

bool operator==(const Settings& a, const Settings& b) { return formatSettings(a) == formatSettings(b); }

}  // namespace vantrel::game
