// The world scene's settings listener and its two server-stored sections:
// what a settings change re-applies and which sections it marks for upload,
// the "skillbar" and "ui" bindings with the character settings model, and
// the gameplay settings handed to the HUD, the game state, voice and effects.
#include "app/world/wiring/settings_sections.h"
#include "app/world/world_scene.h"
#include "assets/remote_config_service.h"
#include "game/model/character/weapon_swap.h"

namespace vantrel_app {
namespace {

// The keys whose change restarts the adaptive quality's measurements.
bool viewKeysDiffer(const vantrel::game::Settings& a, const vantrel::game::Settings& b) {
  return a.graphics != b.graphics || a.toasterMode != b.toasterMode || a.fogDistance != b.fogDistance ||
         a.graphicsCustom != b.graphicsCustom || a.renderScale != b.renderScale ||
         a.shadowDetail != b.shadowDetail || a.backgroundSightRange != b.backgroundSightRange ||
         a.characterSightRange != b.characterSightRange || a.waterReflection != b.waterReflection ||
         a.enhancedWater != b.enhancedWater || a.textureDetail != b.textureDetail ||
         a.textureAnisotropy != b.textureAnisotropy || a.grassDistance != b.grassDistance ||
         a.bloomIntensity != b.bloomIntensity || a.lensFlare != b.lensFlare ||
         a.softParticles != b.softParticles || a.environmentShadows != b.environmentShadows ||
         a.worldObjectLod != b.worldObjectLod || a.realGrass != b.realGrass ||
         a.adaptiveQuality != b.adaptiveQuality || a.skillLightEffects != b.skillLightEffects ||
         a.windAnimation != b.windAnimation || a.pushNews != b.pushNews || a.pushCtf != b.pushCtf ||
         a.pushArena != b.pushArena || a.pushFortress != b.pushFortress ||
         a.pushBattleRoyale != b.pushBattleRoyale || a.pushInstant != b.pushInstant ||
         a.backgroundWindow != b.backgroundWindow || a.svBoardLeft != b.svBoardLeft ||
         a.svBoardTop != b.svBoardTop || a.weaponSwap != b.weaponSwap || a.helpEmail != b.helpEmail ||
         a.eventHudHidden != b.eventHudHidden;
}

bool skillbarDiffers(const vantrel::game::Settings& a, const vantrel::game::Settings& b,
                     const std::string& key) {
  if (a.quickPages != b.quickPages || a.extQuickSlot != b.extQuickSlot) return true;
  if (a.imbueSkillFor(key) != b.imbueSkillFor(key)) return true;
  const vantrel::game::WeaponSwapSets sa = vantrel::game::weaponSwapLoad(a, key);
  const vantrel::game::WeaponSwapSets sb = vantrel::game::weaponSwapLoad(b, key);
  for (size_t i = 0; i < sa.size(); ++i)
    if (sa[i].weapon != sb[i].weapon || sa[i].shield != sb[i].shield) return true;
  return false;
}

}  // namespace

const vantrel::game::Settings& WorldScene::currentSettings() {
  return uiStarted ? ui.settingsStore().current() : settings;
}

void WorldScene::storeSettings(const vantrel::game::Settings& next) {
  if (uiStarted)
    ui.settingsStore().update(next);
  else
    onSettingsChanged(next);
}

void WorldScene::onSettingsChanged(const vantrel::game::Settings& next) {
  // 1. The measurements restart when a view key changed and the switch stays.
  const bool adaptiveOn = next.adaptiveQuality &&
                          vantrel::assets::RemoteConfigService::instance().moduleEnabled("adaptiveQuality");
  if (adaptiveOn == qualityGovernor.enabled && viewKeysDiffer(next, settings)) qualityGovernor.resetSamples();
  // 2-3. The server-stored sections that changed.
  const double nowMs = now() * 1000.0;
  if (skillbarDiffers(next, settings, characterKey()))
    gameState.characterSettings.markDirty("skillbar", nowMs);
  if (next.windowPos != settings.windowPos) gameState.characterSettings.markDirty("ui", nowMs);
  // 4.
  settings = next;
  ++settingsRevision;
  frameCapCheckedAt = -10.0;
  applyViewSettings();
  applyGameplaySettings();
}

void WorldScene::applyGameplaySettings() {
  const bool desktop = context.uiMode == 1;
  hudBridge.visibleBars = desktop ? 0 : settings.quickPages;
  if (!desktop && settings.quickPages > 0 && settings.quickPages < hudBridge.slotPage) hudBridge.slotPage = 1;
  hudBridge.damageNumbers = settings.showDamage;
  showDamage = settings.showDamage;
  gameState.allowPartyInvites = settings.allowPartyInvites;
  gameState.allowExchangeRequests = settings.allowExchangeRequests;
  gameState.allowWhispers = settings.allowWhispers;
  gameState.allowMessages = settings.allowMessages;
  gameState.partyVoice.partyVoice = settings.partyVoice;
  gameState.partyVoice.pushToTalk = settings.partyVoicePushToTalk;
  allowGameGuide = settings.allowGameGuide;
  if (fxReady) fxDirector.setDetailScale(settings.batterySaver ? 0.5f : 1.0f);
}

void WorldScene::bindSkillbarSettings() {
  if (skillbarSectionBound) return;
  skillbarSectionBound = true;
  vantrel::game::CharacterSettings::Section section;
  section.current = [this]() -> std::optional<vantrel::net::Json> {
    return sections::exportSkillbar(gameState.characterSettings.serverSections.find("skillbar"),
                                    currentSettings(), characterKey(), context.uiMode == 1);
  };
  section.apply = [this](const vantrel::net::Json& value) {
    const vantrel::game::Settings& now = currentSettings();
    const vantrel::game::Settings next = sections::importSkillbar(value, now, characterKey());
    if (!(next == now)) storeSettings(next);
  };
  section.hasLocal = [this]() { return sections::skillbarSyncable(currentSettings(), characterKey()); };
  gameState.characterSettings.update("skillbar", std::move(section), now() * 1000.0);
}

void WorldScene::bindUiSettings() {
  if (uiSectionBound) return;
  uiSectionBound = true;
  vantrel::game::CharacterSettings::Section section;
  section.current = [this]() -> std::optional<vantrel::net::Json> {
    return sections::exportUi(currentSettings());
  };
  section.apply = [this](const vantrel::net::Json& value) {
    const vantrel::game::Settings& now = currentSettings();
    const vantrel::game::Settings next = sections::importUi(value, now);
    if (!(next == now)) storeSettings(next);
  };
  section.hasLocal = [this]() { return sections::uiSyncable(currentSettings()); };
  gameState.characterSettings.update("ui", std::move(section), now() * 1000.0);
}

}  // namespace vantrel_app
