// The client preferences record. A plain value: copied, edited and handed to the
// settings store, which normalises and saves it. The member list below is also
// the file order of settings.cfg (one "key=value" line per member).
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace vantrel::game {

// F(kind, key, default); kind is Int, Bool, Double or Text.
#define VANTREL_SETTINGS_FIELDS(F)                 \
  F(Int, graphics, 1)                              \
  F(Int, frameCap, 0)                              \
  F(Bool, thermalCap, true)                        \
  F(Bool, batterySaver, false)                     \
  F(Bool, keepData, true)                          \
  F(Bool, wifiOnly, true)                          \
  F(Int, toasterMode, 0)                           \
  F(Int, fogDistance, 0)                           \
  F(Bool, toasterProbed, false)                    \
  F(Bool, toasterDetected, false)                  \
  F(Int, masterVolume, 100)                        \
  F(Int, musicVolume, 45)                          \
  F(Int, effectVolume, 100)                        \
  F(Int, environmentVolume, 100)                   \
  F(Bool, bgmMuted, false)                         \
  F(Bool, effectsMuted, false)                     \
  F(Bool, environmentMuted, false)                 \
  F(Bool, graphicsCustom, false)                   \
  F(Int, renderScale, 100)                         \
  F(Int, brightness, 2)                            \
  F(Int, shadowDetail, 1)                          \
  F(Int, backgroundSightRange, 3)                  \
  F(Int, characterSightRange, 3)                   \
  F(Bool, waterReflection, true)                   \
  F(Bool, enhancedWater, true)                     \
  F(Bool, skillLightEffects, true)                 \
  F(Bool, windAnimation, true)                     \
  F(Bool, showSelfName, true)                      \
  F(Bool, showBeginnerMark, true)                  \
  F(Bool, allowGameGuide, true)                    \
  F(Bool, autoRenewImbue, false)                   \
  F(Bool, autoProgression, false)                  \
  F(Bool, autoProgressionStats, true)              \
  F(Bool, autoProgressionMasteries, true)          \
  F(Bool, autoProgressionSkills, true)             \
  F(Bool, partyVoice, true)                        \
  F(Bool, partyVoicePushToTalk, true)              \
  F(Text, partyVoicePeers, "")                     \
  F(Text, partyVoiceMicDevice, "")                 \
  F(Int, partyVoiceMicGain, 100)                   \
  F(Bool, rememberAccount, true)                   \
  F(Bool, backgroundWindow, true)                  \
  F(Bool, pushNews, true)                          \
  F(Bool, pushCtf, true)                           \
  F(Bool, pushArena, true)                         \
  F(Bool, pushFortress, true)                      \
  F(Bool, pushBattleRoyale, true)                  \
  F(Bool, pushInstant, false)                      \
  F(Int, chatStripLines, 3)                        \
  F(Int, chatStripOpacity, 80)                     \
  F(Int, chatStripFade, 8)                         \
  F(Bool, chatStripGeneral, true)                  \
  F(Bool, chatStripParty, true)                    \
  F(Bool, chatStripGuild, true)                    \
  F(Bool, chatStripWhisper, true)                  \
  F(Bool, muteInBackground, true)                  \
  F(Text, language, "en")                          \
  F(Bool, showPlayerNames, true)                   \
  F(Bool, showGuildNames, true)                    \
  F(Bool, showMonsterNames, true)                  \
  F(Bool, showNpcNames, true)                      \
  F(Bool, allowPartyInvites, true)                 \
  F(Bool, allowExchangeRequests, true)             \
  F(Bool, allowMessages, true)                     \
  F(Bool, allowNoticeWindow, true)                 \
  F(Bool, allowPvp, true)                          \
  F(Bool, allowWhispers, true)                     \
  F(Bool, minimapCollapsed, false)                 \
  F(Bool, questHidden, false)                      \
  F(Bool, showUniqueTracker, true)                 \
  F(Bool, uniqueCollapsed, false)                  \
  F(Bool, uniqueShown, false)                      \
  F(Int, uniqueLeft, -1)                           \
  F(Int, uniqueTop, -1)                            \
  F(Int, svBoardLeft, -1)                          \
  F(Int, svBoardTop, -1)                           \
  F(Bool, showDamage, true)                        \
  F(Bool, showChatBubbles, true)                   \
  F(Bool, showQuickStateOwner, false)              \
  F(Bool, showQuickStateCos, false)                \
  F(Bool, showQuickStateParty, false)              \
  F(Bool, showQuickStateMonster, false)            \
  F(Int, textureDetail, 1)                         \
  F(Int, textureAnisotropy, 4)                     \
  F(Int, grassDistance, 50)                        \
  F(Int, bloomIntensity, 0)                        \
  F(Bool, lensFlare, false)                        \
  F(Bool, softParticles, false)                    \
  F(Bool, environmentShadows, false)               \
  F(Bool, worldObjectLod, true)                    \
  F(Bool, realGrass, false)                        \
  F(Bool, adaptiveQuality, false)                  \
  F(Bool, showPerformance, false)                  \
  F(Bool, showDropNames, false)                    \
  F(Bool, framePacing, true)                       \
  F(Bool, vsync, true)                             \
  F(Text, uiScale, "normal")                       \
  F(Text, touchLayout, "auto")                     \
  F(Double, desktopUiScale, 1.0)                   \
  F(Int, windowMode, 0)                            \
  F(Int, windowWidth, 0)                           \
  F(Int, windowHeight, 0)                          \
  F(Int, extQuickSlot, 38)                         \
  F(Bool, mouseSwapButtons, false)                 \
  F(Text, cameraRotateButton, "right")             \
  F(Text, keyBindings, "")                         \
  F(Int, pcProfile, 0)                             \
  F(Bool, invertCameraY, false)                    \
  F(Bool, followCamera, false)                     \
  F(Int, touchProfile, 0)                          \
  F(Int, toasterProfile, 0)                        \
  F(Bool, joystickFloating, false)                 \
  F(Int, cameraSensitivity, 1)                     \
  F(Bool, invertCameraX, false)                    \
  F(Int, joystickSize, 0)                          \
  F(Int, actionSize, 0)                            \
  F(Int, hudScale, 85)                             \
  F(Int, controlInset, 0)                          \
  F(Int, quickPages, 4)                            \
  F(Text, windowPos, "")                           \
  F(Text, imbueSkills, "")                         \
  F(Text, weaponSwap, "")                          \
  F(Text, pkProtectionOff, "")                     \
  F(Text, changelogSeen, "")                       \
  F(Text, changelogDismissed, "")                  \
  F(Text, eventHudHidden, "")                      \
  F(Text, helpEmail, "")

using SettingsInt = int;
using SettingsBool = bool;
using SettingsDouble = double;
using SettingsText = std::string;

struct WindowPos {
  std::string name;
  int x = 0;
  int y = 0;
  friend bool operator==(const WindowPos&, const WindowPos&) = default;
};

// The rendering choices the settings turn into (see Settings::viewProfile).
struct ViewProfile {
  bool shadows = false;
  bool wind = false;
  bool enhancedWater = false;
  bool waterReflection = false;
  bool skillLights = false;
  float actorRadius = 0.0f;          // world units
  float staticsRadius = 0.0f;        // world units, 0: unlimited
  float cappedStaticsRadius = 0.0f;  // the table's statics radius, at most 900
};

struct Settings {
#define VANTREL_SETTINGS_MEMBER(kind, key, def) Settings##kind key = def;
  VANTREL_SETTINGS_FIELDS(VANTREL_SETTINGS_MEMBER)
#undef VANTREL_SETTINGS_MEMBER

  // Defaults, plus the desktop-layout defaults when the process runs that layout.
  void initDefaults();
  // Brings every field into its allowed values. Idempotent.
  void normalize();
  // graphicsCustom off, preset clamped to 0..4 into `graphics`, then applied.
  void setGraphicsPreset(int preset, bool textureBoost);
  // Writes the 17 preset-derived detail fields; leaves graphics and graphicsCustom.
  void applyGraphicsPreset(int preset, bool textureBoost);

  // windowPos: "name:x:y" entries, per mille of the viewport.
  std::vector<WindowPos> windowPositions() const;
  // (The field of the same name holds the text, so the lookup is windowPosOf.)
  bool windowPosOf(const std::string& name, int* x, int* y) const;
  void setWindowPos(const std::string& name, int x, int y);
  void setWindowPositions(const std::vector<WindowPos>& positions);
  void migrateLegacyPosition(const std::string& name, int& left, int& top);

  // imbueSkills: "characterKey:SKILL_CODE" entries.
  std::string imbueSkillFor(const std::string& name) const;
  void setImbueSkill(const std::string& name, const std::string& value);

  // pkProtectionOff: character keys ("*" for the empty name) with protection off.
  bool pkProtectionOn(const std::string& name) const;
  void setPkProtectionOff(const std::string& name, bool on);

  // ---- Values the renderer, the sound and the input use ----
  // Indices out of range are clamped, never rejected.
  float brightnessFactor() const;
  float cameraSensitivityFactor() const;
  // The view profile for an adaptive quality level: a positive level lowers
  // the character sight range index (the desktop passes 0).
  ViewProfile viewProfile(int level) const;
  // 0..: 0 when in the background with muteInBackground set.
  float masterVolumeFactor(bool inBackground) const;
  // The world's render scale: renderScale on the touch layout; on the desktop
  // the preset's pixel ratio over the window's, within 0.25..1.
  float renderScaleFactor(bool desktop, double pixelRatio) const;

  // Same file text (formatSettings) for both.
  friend bool operator==(const Settings& a, const Settings& b);
};

inline constexpr int kSettingsFieldCount = 127;

void setSettingsDesktopLayout(bool desktop);
bool settingsDesktopLayout();
bool presetTextureDetailBoost();

// Size factor of the touch interface for a `uiScale` text.
double uiSizeFactor(const std::string& uiScale);
// Pixel ratio at which the world is rendered.
double presetPixelRatio(bool uncapped, double devicePixelRatio, int preset, double renderScale, double maxRatio);

// List-valued settings helpers.
std::vector<std::string> splitCommaList(const std::string& text);
bool isWindowPosName(const std::string& name);
bool isImbueSkillValue(const std::string& value);
bool parseImbueSkillEntry(const std::string& entry, std::string& name, std::string& value);
std::vector<std::pair<std::string, std::string>> parseImbueSkills(const std::string& text);
std::string formatImbueSkills(const std::vector<std::pair<std::string, std::string>>& entries);

}  // namespace vantrel::game
