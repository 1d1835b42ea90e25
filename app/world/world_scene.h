// The world scene: the one scene the desktop shell creates by the name "world"
// and drives for the whole run. It owns every service of the running game as
// a member (game state, UI, login and session, renderers, navigation, actors,
// combat, effects, flows, sound and the desktop platform services) and
// decides, phase by phase, what the player sees.
//
// Construction reads no file, sends nothing and starts no thread; `init`
// starts the services. Members are built in declaration order and destroyed in
// reverse; each member that owns a worker joins it in its own destructor.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <mutex>
#include <random>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "app/actors/actor_look.h"
#include "app/actors/actor_presentation.h"
#include "app/actors/actor_presenter.h"
#include "app/actors/local_player.h"
#include "app/actors/remote_entities.h"
#include "app/actors/world_actors.h"
#include "app/combat/siege_structures.h"
#include "app/boot/asset_boot.h"
#include "app/combat/combat_controller.h"
#include "app/desktop/frame_cap_governor.h"
#include "app/desktop/image_picker.h"
#include "app/desktop/text_input.h"
#include "app/device_tier.h"
#include "app/flows/world_flows.h"
#include "app/perf_telemetry.h"
#include "app/scene.h"
#include "app/session/captcha_guard.h"
#include "app/session/game_session.h"
#include "app/session/login_flow.h"
#include "app/start/start_screens.h"
#include "app/world/background_service.h"
#include "app/world/boot_screen.h"
#include "app/world/caps_rules.h"
#include "app/world/debug_switch_rules.h"
#include "app/world/effect_presenters.h"
#include "app/world/feature_rules.h"
#include "app/world/feedback/cartography_index.h"
#include "app/world/feedback/fortress_war_view.h"
#include "app/world/feedback/ground_drops.h"
#include "app/world/feedback/hud_bridge.h"
#include "app/world/feedback/map_downloads.h"
#include "app/world/feedback/skill_lights.h"
#include "app/world/target_info.h"
#include "app/world/world_flow_rules.h"
#include "game/social/chat_command.h"
#include "app/world/feedback/sys_line.h"
#include "app/world/frame_governors.h"
#include "app/world/frame_rules.h"
#include "app/world/item_tables.h"
#include "app/world/scene_assist.h"
#include "app/world/scene_post_chain.h"
#include "app/world/scene_threads.h"
#include "app/world/synthetic_casters.h"
#include "app/world/update_guard_rules.h"
#include "app/world/web_requests.h"
#include "app/world/world_click_rules.h"
#include "app/world/world_entry_rules.h"
#include "app/world/world_hud_rules.h"
#include "app/world/world_input_state.h"
#include "app/world/world_label_rules.h"
#include "app/world/world_tables_prefetch.h"
#include "assets/model_heights.h"
#include "assets/pack_check.h"
#include "assets/update_checker.h"
#include "assets/web_actors.h"
#include "audio/sound_director.h"
#include "core/memory.h"
#include "core/memory_watch.h"
#include "game/combat/combat_events.h"
#include "game/features/companion_items.h"
#include "game/intents/intent.h"
#include "game/model/character/own_flight.h"
#include "game/model/character/weapon_swap.h"
#include "game/model/events/event_world_model.h"
#include "game/model/events/flow_models.h"
#include "game/model/events/job_suit.h"
#include "game/model/events/once_notice.h"
#include "game/model/social/fortress_war_sides.h"
#include "game/settings/settings.h"
#include "game/state/game_state.h"
#include "gfx/gfx.h"
#include "nav/nav_streamer.h"
#include "nav/nav_world.h"
#include "render/actors/actor_renderer.h"
#include "render/effects/footprint_decals.h"
#include "render/effects/fx_director.h"
#include "render/world/map_project.h"
#include "render/world/region_title.h"
#include "render/world/world_renderer.h"
#include "ui/src/system/ui_system.h"
#include "voice/android_voice_media.h"

namespace vantrel_app {

// The scene's phase: which pre-game screen is up, which step the update runs
// and whether the world is simulated.
struct WorldPhase {
  enum : int { Boot = 0, Login = 1, CharacterSelect = 2, Connecting = 3, InWorld = 4 };
};

// "debug.vantrel.pclegacypace" starts with "1": the desktop layout paces
// frames only with it. The scene reads it once and keeps the answer.
bool pcLegacyPace();
// The render scale of the scene target: "renderScale" in the touch layout;
// in the desktop layout the capped pixel ratio over the pixel scale, 0.25..1.
float sceneRenderScale(const vantrel::game::Settings& settings, bool desktop, double pixelScale);

class WorldScene final : public Scene {
 public:
  // The hooks the game state's windows act through.
  struct ActionHooks {
    std::function<vantrel::game::InventoryModel&()> inventory;
    std::function<bool()> mayAct;  // the player is in the world and may act
    std::function<bool()> busy;    // an action of the own character is still running
    std::function<void(vantrel::game::Intent)> submit;
    std::function<void(const std::string& key)> notice;  // a HUD notice by text key
  };

  // The follow camera's settings (its state is the camera rig's members).
  struct Camera {
    float groundHeight = -1000.0f;  // -1000: none
    float defaultDistance = 55.0f;
    float defaultPitchDegrees = 10.3f;
  };

  // One placement of the entity context menu.
  struct MenuAnchor {
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;
  };

  // How world actors are spawned and which model a code name takes.
  struct ActorSpawnState {
    int64_t entityId = 0;
    std::string modelName;
    std::map<std::string, uint32_t> modelByCode;
  };

  // An effect mark over an NPC or monster (kind, effect handle).
  using QuestMark = QuestMarkEntry;

  WorldScene() = default;
  // Takes back the process-wide hooks that point at the scene.
  ~WorldScene() override;
  WorldScene(const WorldScene&) = delete;
  WorldScene& operator=(const WorldScene&) = delete;

  // ---- Scene operations, in slot order ----
  bool init(const SceneContext& context) override;
  void update(float dtSeconds) override;
  void render(int view, uint32_t width, uint32_t height) override;
  void drawOverlay(int column, int row) override;
  bool overlayEnabled() override { return overlayOn; }
  void reserved() override {}
  void touchPointer(int pointer, float x, float y, int phase) override;
  void setDisplayValue(double) override {}
  void setPointerIsMouse(bool isMouse) override { pointerIsMouse = isMouse; }
  void surfaceLost() override;
  bool surfaceCreated(const SceneContext& context) override;
  void backgroundTick(int64_t intervalNs, int64_t elapsedNs) override;
  void pause() override;
  void resume() override;
  void setBackground(bool inBackground) override;
  int backgroundTickIntervalMs() override;
  bool keepsPlayingInBackground() override;
  bool drawBackgroundCard(int view, uint32_t width, uint32_t height, bool refreshOnly) override;
  void hideBackgroundCard() override;
  void trimMemory(int level) override;
  bool navigateBack() override;
  bool windowSettings(double* interfaceSize, int* windowMode, int* width, int* height) override;
  int frameCapFps() override { return frameCap; }
  double frameCapMs(double nowMs) override;
  bool framePacing() override;
  bool vsync() override { return settings.vsync; }
  bool requestQualityStep(double frameMs) override;
  bool showFpsLine() override { return settings.showPerformance; }
  void frameStats(double frameMs, double workMs, double medianWorkMs, double gpuMs) override;
  void setDisplayPacing(int divisor, double periodMs, double minFrameMs) override;
  void stick(float x, float y) override;
  void wheelZoom(float steps, float x, float y) override;
  void digitKey(int digit) override;
  void openChat() override;
  bool functionKey(const char* name) override;
  void pointerMove(float x, float y, uint8_t buttons, int modifiers) override;
  void pointerButton(int button, float x, float y, bool up, int modifiers, bool doubleClick) override;
  void wheel(float steps, float x, float y, int modifiers) override;
  bool key(const char* name, bool down, bool repeat, int modifiers) override;
  void character(uint32_t codepoint) override;
  bool textFieldKey(const char* name) override;
  void captureLost() override;
  void pointerLeave() override;
  void resize(int width, int height) override;
  void setSafeArea(float left, float top, float right, float bottom) override;
  void shutdown() override;

  // ---- Scene operations of its own ----
  // Sets up everything that lives on the rendering surface; true when the UI runs.
  bool initGpu();
  // Once per scene: the device's memory, cores and renderer, the low-tier
  // verdict, and the software-rendering notice when the UI runs.
  void probeDevice();
  // Once per scene: the login flow's gateway, CA bundle, data folder and layout.
  void prepareLogin();
  // Fills the UI's hook record and the world map feed's hooks and hands the
  // record to the UI; every run replaces the whole record.
  void installCallbacks();
  // The settings store announced new settings.
  void onSettingsChanged(const vantrel::game::Settings& next);
  // The sound director's hooks: a sound file from the shared file cache (only
  // with the remote module "websound"), and the group of a missing sound.
  bool webSoundSource(const std::string& name, std::vector<uint8_t>& out);
  void requestSoundGroup(const std::string& name);
  // The UI font engine's emoji font: its local path once tier 0 is ready.
  std::string emojiFontPath(bool allowDownload);
  // The two UI queries: a wing costume item, and the name and level of a reference id.
  bool isWingItem(const std::string& code);
  bool refLabel(uint32_t id, std::string& name, int& level);

  // The boot screen (phase 0).
  void showBootArt();
  void layoutBootLogo(bool force);
  void animateBootLogo();
  // Shows an update in progress, `perMille` of 1000 done.
  void updateBootScreen(int perMille);
  std::string updatingText();
  // True while the boot screen must stay: the intro, the gateway probe, the fade-out.
  bool gatewayWait();
  // The assets are ready: loads the world data in stages and hands over to
  // the login pages (or, in development login, to the connection).
  void onAssetsReady();
  // One stage (staged) or every stage of the world data load: -1 more to do,
  // 0 failed, 1 loaded.
  int loadWorldGpuStaged(bool staged);
  // Reads a file of the world folder ("/world", or "/world_web" while web
  // world files are on).
  bool readWorldFile(const std::string& name, std::vector<uint8_t>& out);
  // The world folder: the data folder + "/world" or "/world_web".
  std::string worldDir();
  // "debug.vantrel.webworld" is exactly "force"; read once per run.
  bool webWorldEnabled();
  // The property `key`, or while it is empty the remote configuration's value
  // of `remoteKey` when it has one.
  std::string propertyOrRemote(const char* key, const char* remoteKey);
  // The field navigation: streamed by a census, or one blob at `path`.
  bool loadNav(const std::string& path);
  // The current cave's navigation; true when it is loaded.
  bool ensureCaveNav();
  // Asks the asset store for the group of a missing navigation file.
  void requestNavFile(const std::string& name);
  // Registers the world's memory reporters and the actor trimmer; once per scene.
  void registerMemory();
  // The actor texture budget under a memory pressure: the profile's budget
  // without pressure, three quarters at moderate, half at low, the floor at
  // critical and in the background.
  static uint64_t actorTextureBudgetFor(vantrel::mem::Pressure pressure,
                                        const vantrel::mem::MemoryProfile& profile);
  // Takes the reporters and the trimmer back (they point at the scene).
  void unregisterMemory();
  // World file availability against the release (world_files.cpp): whether
  // the web world source serves a file, whether the renderer may read it now,
  // a file the renderer refused, and the download group that holds a file.
  bool requestWebWorldFile(const std::string& name);
  bool worldFileAvailable(const std::string& name);
  void onWorldFileRefused(const std::string& name);
  void requestWorldFileGroup(const std::string& name);
  // The web world source's answer for a key ("world:" + name) and a folder;
  // set by the web world downloads. Unset, every key fails.
  enum class WebFileAnswer { Done, Pending, Failed };
  std::function<WebFileAnswer(const std::string& key, const std::string& dir)> webWorldFetch;
  std::set<std::string> keptOutWorldFiles;
  std::set<std::string> refusedWorldFiles;
  // Zone music downloads (once a second).
  void updateZoneMusic(double now);
  double zoneMusicCheckAt = 0.0;
  std::string zoneMusicAsked;
  // The zone banner: the region code last seen (-1 unknown), the fortress
  // data counter last seen (another part of the scene advances it), the key
  // the banner shows, the towns of fortress 1 and 3 and the banner last shown.
  void updateZoneBanner();
  int zoneBannerRegion = -1;
  int fortressDataCounter = 0;
  int zoneBannerFortressSeen = 0;
  std::string zoneBannerKey;
  vantrel::render::FortressTownKeys fortressTowns;
  vantrel::render::RegionTitle lastZoneBanner;
  int zoneBannersShown = 0;
  // The sound step: the frame's record for the sound director, the remote
  // actors' clip sounds (actor id -> clip type and time of the last frame),
  // the music override the flows set, the battle royale music request time.
  SoundFrame buildSoundFrame(float dt, bool fromBackground);
  void updateBodyClipSounds(double listenerX, double listenerZ);
  struct BodyClip {
    int32_t type = 0;
    float timeMs = 0.0f;
  };
  std::unordered_map<int, BodyClip> bodyClips;
  std::string musicOverride;
  double battleRoyaleMusicAskedAt = -1e9;
  // The battle royale match as the session's flows see it (the "brdemo" debug
  // documents go to it too); the view's state is with the view's steps.
  vantrel::game::BattleRoyaleModel battleRoyaleModel;
  // The closures of the load whose bodies come with the wiring of the scene's
  // settings, HUD, flows and channel feed.
  void applyViewSettings();
  void bindStartFlow();
  void bindHud();
  void bindFlows();
  void bindChannelFeed();
  void bindImbueFeed();
  void bindWeaponSwap();
  // ---- The scene's settings (app/world/wiring/) ----
  // View settings: toaster mode, the constrained profile (not the desktop
  // layout, or toaster mode), shadows on actors and the effect range of
  // actors; the far plane is `viewDistance`, the skill lights' switch
  // `skillLights.enabled`.
  bool toaster = false;
  bool constrained = false;
  bool actorShadows = false;
  float actorEffectRange = 500.0f;
  // The server-stored sections "skillbar" and "ui": bound once per scene by
  // the first world update; the hooks read and write the current settings.
  void bindSkillbarSettings();
  void bindUiSettings();
  bool skillbarSectionBound = false;
  bool uiSectionBound = false;
  // The settings the UI's store holds (the scene's copy before the UI runs).
  const vantrel::game::Settings& currentSettings();
  // Stores changed settings through the UI's store (saved and announced).
  void storeSettings(const vantrel::game::Settings& next);
  // Quick-slot pages, damage numbers, social permissions, party voice, the
  // game guide and the effect detail under the battery saver.
  void applyGameplaySettings();
  bool allowGameGuide = true;
  bool showDamage = true;
  // Chat command and screen helpers: "%.6g", the opacity of an element of
  // the pre-game screen ("%.3f" of 0..1), the targeted player, and a keyed
  // notice (a system notice for failure keys, else a HUD notice).
  static std::string formatNumber(double x);
  void setScreenOpacity(const std::string& elementId, double value);
  bool selectedPlayerTarget(int64_t& entityId);
  void noticeForKey(const std::string& key);
  // The background world step's time step and its one-second accumulator
  // (the death edge and count are the frame's `wasDead` and `deathCount`).
  float backgroundDt = 0.0f;
  float backgroundAccumulator = 0.0f;
  double nextBackgroundSecondAt = 0.0;
  // Stage 3's connections between the loaded services and the scene.
  void wireWorldServices();
  FxActorHooks makeActorHooks();
  // World position of the own actor's "Bip01" bone, or 10 units above the
  // own actor without the bone; false without an own actor.
  bool ownGaugeAnchor(float* out);
  // Navigation, own look and map project.
  uint32_t respawnOwnActor();
  void applyAvatarSlots(ActorLook& look);
  void recreateVisuals();
  void requestSoundGroups();
  void ensureMapProject();
  // Applies a newly downloaded map project revision, once a frame; true when one was applied.
  bool pollMapProject();
  // Starts the change log refresh job unless one is running.
  void fetchChangelog();
  void loadObjectInfo();
  void reapplyMapProject();
  int syncExtraModels();
  void applyMapProjectRevision(vantrel::world::MapProject project);
  void syncMapProjectNav();
  // The selected character's key, "*" while none is selected.
  std::string characterKey() const;
  // The actor of an entity: the own actor for the own id, else the remote
  // entities' actor; 0 without one.
  int actorOfEntity(int64_t entityId) const;
  // Skill lights: a definition the effects hand over for an entity is placed
  // at its actor; once a frame the lights age by the frame time and the lit
  // ones go to the world renderer.
  void onSkillLight(int64_t entityId, const vantrel::fx::SkillLightDef& def);
  void feedSkillLights(float dtSeconds);

  // Scene operations the pre-world screens, the world and the HUD build; the
  // interim bodies answer that nothing happened.
  void openCaptcha(const CaptchaGuard::Request& request);
  void leaveWorld(bool refreshRoster);
  void logout();
  void castImbue();
  void weaponSwap(int slot);
  bool skillUsable(uint32_t skillId, const std::string& name);
  bool pcCommand(const std::string& verb);
  // The current target as the HUD and the GM console see it.
  using TargetInfo = vantrel_app::SceneTargetInfo;
  bool lookupTarget(int64_t id, TargetInfo& out);
  // The verbs of the HUD's buttons.
  void hudButton(std::string_view verb);
  // Releases what lives on the GPU and in the UI; the session, the game state
  // and the login state stay. Returns whether the character is in the world.
  bool releaseGpu();
  // The thermal frame cap's minimum frame time in ms at `nowMs`; 0 for no cap.
  double thermalCapMs(double nowMs);
  // While minimised (or paused) in the world with the session up: the world
  // keeps running when the remote configuration allows it, the bot's fast
  // tick applies while the bot plays as well.
  bool botBackgroundTickActive();
  bool worldKeepsRunning();
  // One background step of the world by `dt` (clamped by the tick).
  void backgroundWorldStep(float dt, double now);
  // The tab-separated status line of the minimised game, and a text with its
  // tabs and line breaks turned into blanks.
  std::string statusLine();
  static std::string sanitizeStatusText(std::string_view text);
  // The HUD's stop button.
  void stopWalking();
  // One attempt to cast the own imbue again; at most five, 0.5 s apart while
  // the cast is blocked and 1 s after a cast went out.
  void renewImbue(double now);
  // Frame statistics: the toaster suggestion and the slow-device probe.
  void suggestToaster(double intervalMs);
  void feedSlowDeviceProbe(double intervalMs, double workMs);
  // The automatic static-object cap, once per world frame.
  void updateStaticCapAuto(double dt, double now);
  // Drains the platform's event queue; returns how many events it took.
  int pumpPlatformEvents();
  // The device information document (compact JSON) for bug reports.
  std::string deviceInfoJson();

  // The phase steps of the frame update.
  bool noticeGate();
  bool updatePrompt();
  void bootScreenStep();
  void loginStep();
  void fadeInScreen();
  void characterStep();
  void connectStep(double now);
  void updateStatusNote(double now);
  void driveUpdateGuard(double now);
  // Schedules the one relaunch 1.2 s ahead (`install`: through the
  // self-updater); nothing while one is scheduled.
  void scheduleRelaunch(double now, const std::string& reason, bool install);
  // Relaunches at once, once: the countdown's end and an accepted restart question.
  void scheduleRelaunchNow(const std::string& reason);
  // The pack check's restart, or `restartHook` when a test set one.
  void restartProgram(const std::string& reason);
  // The question that offers a new client build.
  std::string packageQuestion(const vantrel::assets::UpdateOffer& offer, bool forced);
  // True when the offer names a build the self-updater can install; starts
  // its download when it is new, or failed and due again (or forced).
  bool startInAppDownload(const vantrel::assets::UpdateOffer& offer, bool required, bool force);
  // The update check looks for builds of this desktop ("linux-x86_64").
  bool desktopBuildUpdates() const;
  void watchSession();
  // Reads the debug switches at most every 0.25 s.
  void pollDebugSwitches(double now);
  // The pre-game screen switch "debug.vantrel.start", at most every 0.5 s.
  void pollStartDebug(double now);
  // One step of the soak test (walk, fight, windows, once a minute).
  void soakStep(double now);
  // Asks the server to resurrect the own character at its return point, at
  // most once a second.
  void requestReturnPointResurrect();

  // Steady-clock seconds; the clock member when set (tests), else the real clock.
  double now() const;

  // ---- Members, in construction order ----
  std::function<void(const SysLine&)> systemLineHook = [this](const SysLine& line) { showSystemLine(line); };
  ActionHooks actionHooks = makeActionHooks();
  SceneContext context;
  std::string dataDir;
  int phase = WorldPhase::Boot;
  AssetBoot assetBoot;
  LoginFlow loginFlow;
  GameSession session;
  MapProjectFetch mapProjectFetch;
  vantrel::world::MapProject mapProject;
  CartographyFetch cartographyFetch;
  vantrel::game::GameState gameState;
  vantrel::ui::AndroidTextInput textInput;
  vantrel::ui::AndroidImagePicker imagePicker;
  vantrel::voice::AndroidVoiceMedia voiceMedia;
  bool voiceReady = false;
  // Start-up values read by init.
  bool devLogin = false;
  std::string gatewayUrl;
  std::string serverAddress;
  std::string realtimeUrl;
  std::string autoUser;
  std::string autoPassword;
  bool autoCharacter = false;
  int64_t versionCode = 0;
  std::string versionName;
  std::string modulesDir;
  StartScreens startScreens;
  LoginFlow::Character selectedCharacter;
  double connectStartedAt = 0.0;
  LoginFlow::Snapshot loginSnapshot;
  // The login snapshot's captcha serial last opened in the browser.
  int32_t lastCaptchaSerial = 0;
  vantrel::world::WorldRenderer worldRenderer;
  vantrel::render::ActorRenderer actorRenderer;
  vantrel::assets::WebActors webActors;
  vantrel::nav::NavWorld fieldNav;
  std::unique_ptr<vantrel::nav::NavStreamer> navStreamer;
  vantrel::nav::NavWorld caveNav;
  bool caveNavLoaded = false;
  int worldLoadStage = 0;
  // Boot art and intro: when the intro and the fade-out began (0: not yet), the
  // next screen's fade-in (0 none, negative armed, positive its start).
  double bootIntroStart = 0.0;
  bool bootIntroDone = false;
  double bootFadeOutStart = 0.0;
  double screenFadeInStart = 0.0;
  // The boot bar never moves back; the logo is laid out again when the width changes.
  BootBar bootBar;
  float bootLogoWidth = -1.0f;
  // onAssetsReady ran; the world data could not be loaded after the pack finished.
  bool assetsSeen = false;
  bool worldLoadFailed = false;
  bool worldGpuReady = false;
  bool actorsReady = false;
  // The world data load (stage 0 to 4).
  bool navLoaded = false;
  bool shadowsOn = false;
  std::string worldLoadError;
  std::unique_ptr<WorldTablesPrefetch> tablesPrefetch;
  double worldLoadMark = 0.0;
  EquipEffectTable equipTable;
  ItemGlowTable glowTable;
  bool memoryRegistered = false;
  // The imbue and weapon swap feeds hold hooks of this scene.
  bool gameWindowsBound = false;
  int webWorldSwitch = -1;  // -1 unread
  // Ambient mode stored before the world loaded (-1 none) and its level.
  int storedAmbientMode = -1;
  float storedAmbientLevel = 0.0f;
  // The own pick-up clip holds until this steady-clock time in seconds.
  double ownPickupUntil = 0.0;
  // The two point lights of skill effects, and the frame's lit ones.
  SkillLights skillLights;
  std::vector<SkillLights::Light> litSkillLights;
  // The map project: downloads configured (once per run), the revision
  // applied, what it hid and added, its declared regions, the object
  // information table, the custom catalog and the change log fetch.
  struct CustomCatalog {
    std::string root;
    std::string file;
    std::map<std::string, std::string> names;
  };
  bool mapProjectStarted = false;
  bool mapProjectLoaded = false;
  std::vector<std::pair<int, int>> hiddenWorldObjects;  // region key, object id
  std::vector<vantrel::world::ExtraModel> addedObjectModels;
  std::vector<vantrel::world::MapProject::Placement> addedObjectPlacements;
  std::vector<std::pair<int, int>> declaredRegionKeys;
  std::map<int, std::string> objectModelPaths;
  bool objectInfoLoaded = false;
  std::unique_ptr<CustomCatalog> customCatalog;
  std::atomic<bool> changelogRunning{false};  // the change log job runs
  // Gate buildings with a model of their own (kept by the frame code).
  std::vector<vantrel::world::ExtraModel> gateModels;
  double lastCaveNavTry = -1e9;
  // The web effect switch and the positional sound hook of the effects.
  bool webEffectsOn = false;
  std::function<void(const char*, const float*)> positionalSound;
  // Bounds of the blocking load's waits for the loader threads, in seconds.
  double blockingWaitSeconds = 10.0;
  bool reenterWorld = false;
  LocalPlayer localPlayer;
  RemoteEntities remoteEntities;
  FixedStepTicker worldTicker;
  CombatController combat;
  CombatProjector projector;
  vantrel::ui::UiSystem ui;
  HudBridge hudBridge;
  SessionFlows sessionFlows;
  WorldFlows worldFlows;
  FxDirector fxDirector;
  EventObjects eventObjects;
  GroundDropFx groundDrops;
  ThermalIdle thermalIdle;
  PerfTelemetry perfTelemetry{vantrel::monotonicSeconds() * 1000.0, 60000.0, 90};
  std::mutex perfMutex;
  double medianWorkMs = -1.0;
  QualityGovernor qualityGovernor;
  bool lowEndMode = false;
  int previewPropId = 0;
  // Device facts from the device probe.
  std::string gpuRenderer;
  int64_t ramMb = 0;
  int cores = 0;
  bool memoryPressure = false;
  SlowDeviceProbe frameSamples;
  int displayDivisor = 1;
  double displayPeriodMs = 0.0;
  double displayMinFrameMs = 0.0;
  float viewDistance = 5000.0f;
  EquipEffectPresenter equipEffects;
  ItemGlowPresenter glowEffects;
  // The synthetic casters of "fxspam" (the model crowd of "models" is `extraActorIds`).
  SyntheticCasters debugSpawns;
  bool fxReady = false;
  ScenePostChain postChain;
  bool uiStarted = false;
  // The graphics set-up's once-flags and what they found.
  gfx::VertexLayout colorLayout;
  bool settingsProbed = false;
  bool settingsFilePresent = false;
  bool labelDiagnostics = false;
  bool deviceProbed = false;
  bool lowTierGpu = false;
  int settingsRevision = 0;
  bool textInputProbed = false;
  bool keyboardBridgeReady = false;
  bool imagePickerProbed = false;
  bool imagePickerAvailable = false;
  bool voiceStarted = false;
  std::string voicePeerText;
  bool loginPrepared = false;
  std::unordered_set<int64_t> presentedEntityIds;  // cleared with the GPU state
  std::unordered_set<int64_t> knownEntityIds;
  bool pointerIsMouse = false;
  std::string ownName = "Player";
  bool overlayOn = false;
  std::array<MenuAnchor, 8> menuAnchors{};
  float menuAnchorScaleX = 1.0f;
  float menuAnchorScaleY = 1.0f;
  gfx::ProgramHandle program;
  int lastRegionX = -1000;
  int lastRegionZ = -1000;
  bool inWorld = false;
  int64_t ownId = 0;
  int ownActorId = 0;
  ActorSpawnState actorSpawnState;
  std::vector<int> extraActorIds;
  ActorPresentation ownPresentation;
  // Spawns and updates the own actor (and its mount) from the own look.
  ActorPresenter ownPresenter;
  ActorPresentation secondPresentation;
  int presentationCount = 0;
  FrameCapture frameCapture;
  HwanGaugeFx hwanGauge;
  std::map<int64_t, uint32_t> keyedEffects;  // entity id -> effect handle
  uint32_t extraMarkFx = 0;
  std::unordered_map<int64_t, QuestMark> questMarks;
  std::string entryKind = "entry";  // "entry", "teleport" or "channel"
  vantrel::game::OwnFlight ownFlight;
  Camera camera;
  // The touch stick.
  int stickPointer = -1;
  bool stickLock = false;
  bool stickHeld = false;
  double stickLockSince = -1.0;
  KeyboardMoveBlock keyStick;
  vantrel::assets::UpdateChecker updateCheck;
  vantrel::assets::UpdateCheckConfig updateCheckParams;
  vantrel::assets::PackCheck packCheck;
  // The update guard: when it last ran (0 lets the next frame run it) and when
  // it last started an update check.
  double guardLastRun = 0.0;
  double lastUpdateCheckAt = -1e9;
  // A scheduled relaunch (relaunchAt above 0).
  double relaunchAt = -10.0;
  bool relaunchFired = false;
  bool relaunchViaSelfUpdate = false;
  std::string relaunchReason;
  int caveId = 0;
  bool inCave = false;
  vantrel::nav::NavWorld emptyNav;
  float timeOfDay = 0.5f;
  vantrel::game::Settings settings;
  SoundDirector sound;
  // Foreground state.
  bool paused = false;
  bool inBackground = false;
  bool cardShown = false;
  bool fastStatus = false;
  bool sessionSuspended = false;
  std::string backgroundStatus;
  double backgroundStatusAt = 0.0;
  double lastBackgroundTick = 0.0;
  double backgroundTimers[3] = {0.0, 0.0, 0.0};
  bool backgroundHoldPending = false;
  int networkState = 1;
  int frameCap = 0;
  bool batterySaver = false;
  double frameCapCheckedAt = -10.0;
  double lastBackPress = 0.0;
  double memoryHoldUntil = 0.0;

  // ---- Caps and background play ----
  // 0 to 3: "", "idle", "saturated", "unattended" in the statistics.
  int activityState = 0;
  caps::ToasterWindow toasterWindow;
  bool toasterSuggested = false;
  bool toasterMarkerChecked = false;
  caps::StaticCapAuto staticCap;
  // The scene's restricted-download switch handed to the asset boot.
  bool restrictedDownloads = false;
  // The own character as the background step saw it.
  bool ownDead = false;
  double resurrectionTime = 0.0;
  int32_t lastChannelSeen = 0;
  // The background step consumed snapshots: the first foreground frame
  // re-synchronises the remote actors.
  bool snapshotsTakenInBackground = false;

  // ---- Debug switches and the soak test ----
  debugsw::AutoWalk autoWalk;
  double autoWalkSince = 0.0;
  std::string lastWeather;
  std::string lastCameraYawText;
  bool soakOn = false;
  bool soakWalking = false;
  double soakStart = 0.0;
  double soakHeading = 0.0;
  int soakWindowStep = -1;
  int soakLastSkillSecond = -1;
  double lastStateLine = -1e9;
  double lastStartPoll = -1e9;
  std::string lastStartDebug;
  double lastReturnResurrectAt = -1e9;  // the soak's own 3 s spacing
  double lastResurrectRequestAt = -1e9;

  // ---- Web world files, tiles and UI packs ----
  // Answers the world file seam from the web actor source.
  void bindWebWorldSource();
  // One aerial minimap tile a frame for declared regions without a picture.
  void updateAerialTiles();
  // Takes the cartography downloader's results: listings and tiles.
  void updateCartography();
  // The web actor source: start, effects, idle timer, tables, items.
  void updateWebWorld(double now);
  // The emoji, HD icon and minimap packs, at most once a second.
  void updateUiPacks(double now);
  std::map<std::string, std::string> aerialTiles;       // "x,z" -> texture name
  std::map<std::string, std::string> cartographyTiles;  // "x,z" -> texture name
  int textureCounter = 0;
  CartographyIndex cartographyIndex;
  bool webActorsStarted = false;
  bool webEffectsApplied = false;
  bool webMapApplied = false;
  uint64_t webGenerationSeen = 0;
  std::string webActorRoot;
  bool minimapPackOpen = false;
  bool hdIconsRequested = false;
  bool hdIconsOpen = false;
  double lastPackCheck = -1e9;
  double lastMinimapStatus = -1e9;
  bool emojiRequested = false;

  // ---- Debug commands ----
  // Runs each new value of "debug.vantrel.cmd" once, polled at most every 0.3 s.
  void pollDebugCommand();
  void runDebugCommand(const std::string& line);
  void debugOpenWindow(const std::string& word);
  void debugBattleRoyaleDemo(int n);
  // The nearest live monster (only ranks 3 and 8 with `uniqueOnly`): its id
  // (0 none), distance (1e18 none), and the monsters placed and dead.
  int64_t nearestLiveMonster(bool uniqueOnly, double& distance, int& placed, int& dead);
  // The entity the world flows' tap pick finds at a point of the last frame (0 none).
  int64_t debugPick(float x, float y);
  void debugPickGrid(const std::string& file);
  void debugPickAt(const std::string& text);
  void debugProbe(const std::string& verb, const std::string& arg);
  void debugTalk(const std::string& arg);
  // "gmf": the file inside the data folder, at most 2048 bytes; false when refused.
  bool readDebugCommandFile(const std::string& path, std::string& out);
  // "pickgrid": the screenshot path in the logs folder, empty when refused.
  std::string debugScreenshotPath(const std::string& name);
  double lastDebugCommandPoll = -1e9;
  std::string lastDebugCommand;
  int flagRegisterCounter = 0;
  float debugWall[3] = {0.0f, 0.0f, 0.0f};  // radius, centre x, centre z
  bool fxDrawingEnabled = true;
  // The logs folder of "pickgrid" screenshots; the log file's folder when empty.
  std::string debugLogsDir;
  // The screenshot request (the renderer's back buffer); tests replace it.
  std::function<void(const std::string& path)> requestScreenshot;

  // ---- Combat and death diagnostics ----
  // The own character's events of a received batch as compact JSON lines;
  // the last 20 are kept for the own-death report.
  void recordOwnCombatEvents(const CombatBatch& batch, double tMs);
  // The own hit points stayed at 0 without a presented death: the record is
  // logged, put on the bug console and filed as an automatic report.
  void reportOwnDeathMissing(double now);
  std::deque<std::string> ownEventLines;
  // The first frame after the scene last ran in the background; negative: never.
  double foregroundAt = -1.0;
  // Hands the deferred attack starts (armed at their due time) and the
  // abandoned attacks to the combat projector; both lists are empty after.
  void flushDeferredProjectorInput(double now);
  struct DeferredProjectorEvent {
    CombatEvt event;
    double dueMs = 0.0;  // when its attack animation started
  };
  std::vector<DeferredProjectorEvent> deferredProjectorEvents;
  std::vector<double> abandonedAttackIds;
  // While synthetic casters run: the frame times, and every 3 s the
  // "FXPERF" line of their percentiles and the effect system's counters.
  void fxPerfSample(float frameSeconds, double now);
  std::vector<float> fxFrameSamples;
  double lastFxPerfReport = 0.0;

  // ---- Background card and background mode ----
  // Keeps the platform's background service told: mode, labels, the
  // permission question and the floating window (the push settings are
  // their own step, syncPushSettings).
  void backgroundModeStep();
  // The UI text of `key` when the UI runs and has one, else `english`.
  std::string uiText(const std::string& key, const std::string& english);
  BackgroundService* backgroundService = &BackgroundService::desktop();
  bool backgroundModeTold = false;
  bool permissionPending = false;
  std::string backgroundLabelLanguage;
  bool floatingWindowTold = false;
  bool floatingWindowWish = false;
  int backgroundCardDraws = 0;

  // ---- Update guard, note and prompt ----
  bool guardArmed = false;
  update::UpdatePolicy guardPolicy = update::UpdatePolicy::None;
  bool offerShown = false;
  double bannerNextAt = 0.0;
  double restartOfferNextAt = 0.0;
  double apkOfferNextAt = 0.0;
  double countdownDeadline = 0.0;
  int countdownAnnounced = -1;
  double lastActiveAt = 0.0;
  double lastHp = 0.0;
  double noteLastRun = -1e9;
  bool probationActive = false;
  std::string probationModule;
  double appliedNoteUntil = 0.0;
  bool readyNoteShown = false;
  double readyNoteAt = 0.0;
  bool updatePromptShown = false;
  bool installAttempted = false;
  // The self-updater reached the applying state after the install began.
  bool installApplying = false;
  bool windowsDownloadBlocked = false;
  std::string downloadKey;
  double downloadRetryAt = 0.0;
  bool downloadStarted = false;
  // Replaces the program restart (tests).
  std::function<void(const std::string&)> restartHook;

  // ---- Private state of the lifecycle ----
  // The clock of `now`; empty for the steady clock.
  std::function<double()> clock;
  // The next world load rebinds the cave the character was in.
  bool caveRebindPending = false;
  // Loads waited for by the loading screen, cleared with the GPU state.
  int pendingRegionLoads = 0;
  int pendingActorLoads = 0;
  // "debug.vantrel.pclegacypace", read once: 1 starts with "1", 0 does not, -1 unread.
  int legacyPacing = -1;
  // When the debug switches were last read.
  double lastSwitchPoll = -1e9;
  // Threads the scene started itself; shutdown waits for them.
  SceneThreads threads;
  // The UI could not start at init (outside development login).
  bool uiStartFailed = false;
  // The world map feed and the emoji font provider hold hooks of this scene.
  bool installedProcessHooks = false;
  // Shared service objects of the last hook installation.
  std::shared_ptr<HelpRequestSender> helpSender;
  std::shared_ptr<GmLevelCache> gmRoleCache;
  std::shared_ptr<GmHttp> gmHttp;
  // The world map window is open.
  bool worldMapOpen = false;
  // The state flag the snapshots report; -1 until the first report.
  int snapshotStateFlag = -1;
  // The death dialog's offer as the snapshots report it (its value and
  // whether only standing up is offered).
  int deathOfferValue = 0;
  bool deathOfferStandingOnly = false;
  // Sound groups the audio engine missed, for the asset store to fetch.
  std::mutex soundGroupMutex;
  std::set<std::string> requestedSoundGroups;  // pending, waiting for the asset store
  std::set<std::string> knownSoundGroups;      // the groups that may be requested
  // The phase-1 prefetch around the start region ran.
  bool startPrefetchDone = false;
  // The clock time from which background work may run (0: none; the loading
  // screen sets it 10 s after it hides, a teleport or channel switch clears
  // it); the frame cap tick hands it to the asset boot.
  double backgroundReadyAt = 0.0;

  // ---- Into the world and back ----
  // Starts the connection with a character (the character page's play action).
  void playCharacter(const LoginFlow::Character& character);
  float connectProgress();
  std::string downloadNote();
  void regionDownloadBytes(uint64_t& done, uint64_t& total);
  void loadingScreenStep(double now);
  void enterWorld();
  void onWorldReentered();
  void resetForReentry(bool keepPosition);
  void resetRemoteActors();
  void onTargetGone(const char* reason);
  bool enterRegion(uint32_t regionId);
  void enterEntryRegion(const vantrel::net::proto::WorldEntered& entry, int& originX, int& originZ, double& x,
                        double& z);
  void updateTimeOfDay(double now, bool force);
  void syncChannelFeed();
  void returnToLogin(const std::string& message);
  // The session was handed to another server: the next entry is a re-entry.
  void onSessionHandoff();
  // The game state's apply status from the entry's number.
  void resetSyncStatus(int64_t status);
  // The attack target the combat controller asks for; 0 for none.
  int64_t acquireAttackTarget();
  std::vector<assist::Candidate> assistCandidates();
  // The loading screen's actor milestone.
  void markActorsLoaded();
  // Combat set-up at every world entry, and the per-frame own description.
  void setupCombat(const vantrel::net::proto::WorldEntered& entered);
  struct CombatFrame {
    double time = 0.0;
    double serverTick = 0.0;
    double x = 0.0, z = 0.0, y = 0.0;
    bool hasPathTarget = false;
    double pathX = 0.0, pathZ = 0.0;
    bool localFlag = false;
    bool hudFlag = false;
    bool riding = false;
    double sampleIntervalMs = 250.0;
    double roundTripMs = -1.0;
    double speed = 0.0;
    bool hasLeadTarget = false;
    double leadX = 0.0, leadZ = 0.0;
    int battleField = -1;
    double freePvpTeam = 0.0, jobType = 0.0, pvpState = 0.0;
    bool pvpZone = false;
    bool pkProtection = true;
    int sceneValue = -1;
    std::string weaponProblem;
  };
  void buildCombatFrame(double now, CombatFrame& frame);
  // ---- Combat wiring (combat_setup.cpp) ----
  // Installs the combat controller's and the entity table's hooks in their
  // fixed order, reading the monster skill file between them.
  void installCombatHooks();
  // What the last installation did, in order (hook names and the file read).
  std::vector<std::string> combatWiring;
  // The entity the own character keeps facing while its attack is pending.
  int64_t faceTargetId = 0;
  // Probed blocking depths in front of fortress gates, by gate and side.
  std::unordered_map<std::string, double> gateDepthCache;
  int gateDepthProbes = 0;
  // The season of the world's event models ("christmas", ...).
  std::string seasonText;
  // NPC names by code.
  std::map<std::string, std::string> npcNames;
  void combatNotice(const std::string& code);
  void askPkConfirm(const std::string& name, std::function<void(bool)> answer);
  // 0 none, 1 allied, 2 hostile: the guild relation of an entity.
  int guildRelationOf(int64_t id);
  int siegeErrorFor(int64_t targetId, bool bySkill);
  void faceTarget(double targetId);
  void turnAttacker(double attackerId, double targetId);
  void reportOwnWaypoint();
  void stopForAttack();
  void stopForBlink();
  void prepareBlink(double castMs);
  void syncOwnPosition(bool apply, bool retargetGlide, bool noGlide, double region, double x, double y, double z,
                       double ms);
  void placeAfterResurrect(double region, double x, double y, double z);
  void attackStartPosition(double region, double x, double y, double z);
  void dashTo(double region, double x, double y, double z);
  void knockBack(double region, double x, double y, double z, double distance);
  bool approachForSkill(double skillId, int64_t targetId, bool flag, std::function<void()> onArrive,
                        std::function<void()> onFail);
  bool gateApproach(const CombatController::TargetInfo& target, double px, double pz, double& x, double& y,
                    double& z);
  std::vector<spacing::Body> spacingBodiesAround(int64_t excludeId, double x, double z, double radius);
  bool groundSkillTarget(double skillId, double& x, double& z);
  bool entityOnScreen(double x, double y, double z);
  // Whether an entity is in the own party.
  bool partyHas(int64_t id) const;
  // Whether nothing blocks the line from the own character to an entity
  // (true where the navigation cannot tell).
  bool lineOfSightTo(int64_t id);
  // The effects of a monster's skills (monster skill table), at its first sight.
  void preloadMonsterSkills(const std::string& code);
  // ---- Combat presentation (combat_fanout.cpp) ----
  // Resets the presentation state of the previous entry and connects the
  // projector, the effect director and the entity table to the scene.
  void bindProjector();
  // Hands a released combat batch to every receiver in turn, then applies
  // the scene's own rules per event.
  void soundCombat(const CombatBatch& batch);
  // The events and deaths the entity table deferred, handed on.
  void replayDeferredCombat();
  // What the sound director learns of an entity; false when unknown.
  bool soundEntity(int64_t id, SoundEntity& out);
  // Entities whose death is known while its presentation may still be held;
  // emptied before an insertion above 2048 entries.
  // (The per-entity effect handles are `keyedEffects`, the one scene-wide
  // effect `extraMarkFx`.)
  std::unordered_set<int64_t> dyingIds;
  struct DeferredCombatEvent {
    CombatEvt event;
    double tick = 0.0;
  };
  std::vector<DeferredCombatEvent> deferredCombatEvents;
  std::set<int64_t> deferredDeathIds;
  // The server's messages that reach scene code.
  void onSnapshot(const SnapshotMsg& snapshot);
  void onMoveAccepted(const std::string& json);
  // The navigation world of the current place.
  const vantrel::nav::NavWorld& activeNav() const;
  void noteAwaitedGroup(const std::string& group, int64_t missingBytes);
  void syncWeaponSwap(double now);
  // The weapon bar switch: off on the desktop layout and outside the world;
  // otherwise the remote module "weaponBar" (default off), read at most once
  // a second.
  bool weaponBarOn();
  double weaponBarReadAt = -1.0;
  bool weaponBarCached = false;
  void releaseCombatEvents();
  // The session's message and sent-intent observers: move answers, world-map
  // players and item-use sounds reach scene code; drop intents are noted.
  void installServerMessageHooks();
  // While a cave waits to be shown: shows it once the world renderer holds
  // its data ("cave %d rendered"), else asks for its download group. The
  // world loader, the region change and the world step (at most once a
  // second) call it.
  void checkCaveRendered();
  double caveCheckAt = -1e9;

  // The channel chosen on the server page (0: none).
  int32_t serverPageChannel = 0;
  // The navigation world the world update bound last (null: bind again) and
  // the one the walk flow follows.
  const vantrel::nav::NavWorld* boundNav = nullptr;
  const vantrel::nav::NavWorld* walkNav = nullptr;

  // The notice gate.
  bool noticeShown = false;
  uint64_t lastConfigCount = 0;
  std::set<std::string> acknowledgedNotices;
  std::string lastWorldNoticeId;
  // Automatic runs: each automatic action is tried once.
  bool autoLoginTried = false;
  bool autoCreateTried = false;
  bool resumeHandled = false;
  // The connection and the loading screen.
  double connectAttemptAt = 0.0;
  LoadingTakedown loadingTakedown;
  double lastDownloadProgressAt = -1e9;
  uint64_t lastDownloadDone = 0;
  AwaitedGroups awaitedGroups;
  bool transferRunning = false;
  double actorFetchReleaseAt = 0.0;
  bool regionsReadyMarked = false;
  bool actorsLoadedMarked = false;
  // The world entry and the cave state.
  uint32_t seenEntrySerial = 0;
  bool handoffPending = false;
  bool caveRenderPending = false;
  bool caveRendered = false;
  uint32_t caveRegionId = 0;
  int ambientMode = 0;
  int ambientLevel = 0;
  double timeOfDayAt = -1e9;
  bool timeOfDayForced = false;
  int lastHudRegion = -1;
  int lastHudFortress = -1;
  int lastChannelWritten = 0;
  double lastReconnectingNotice = -1e9;
  bool worldMapSubscribed = false;
  bool startMessageShown = false;
  bool clientTooOld = false;
  double ownDeathTime = -1.0;
  int ownDeaths = 0;
  bool ownLastDead = false;
  bool ownDeathCheckRequested = false;
  double delayedLeaveAt = 0.0;
  // The channel feed.
  double channelFeedAt = -1e9;
  int32_t channelListSerial = -1;
  // The own entry of the snapshots.
  bool ownSnapshotSeen = false;
  std::string ownMotion;
  double ownMaxHp = 0.0;
  double ownHp = 0.0;
  int ownStreamer = 0;
  double ownJobType = 0.0;
  double ownPvpState = 0.0;
  double ownFreePvpTeam = 0.0;
  bool ownTransformed = false;
  bool ownHidden = false;
  bool ownInvisible = false;
  int ownBattleField = -1;
  bool resumeDeathWait = false;
  bool lastOwnPositionSeen = false;
  double lastOwnX = 0.0;
  double lastOwnZ = 0.0;
  ActorLook ownLook;
  std::string lastFlightHintCode;
  float ownTranslucency = -1.0f;
  bool combatLogOn = false;
  // Combat: the monster skill table, the catalog export and the events.
  MonsterSkillTable monsterSkills;
  std::set<std::string> monstersSeen;
  bool catalogExported = false;
  std::vector<vantrel::game::CombatEvt> pendingCombatEvents;
  std::vector<vantrel::game::CombatEvt> presentedCombatEvents;
  double weaponSwapNextAt = 0.0;
  vantrel::game::SwapItemTracker swapItemTracker;
  // Scene-level server messages and presentation helpers.
  MapPlayerTracker mapPlayers;
  SoundFeed soundFeed;
  LabelMotionFilter labelFilter;
  vantrel::game::OnceNotice deathNotice;
  vantrel::game::EventWorldModel eventWorld;

  // ---- World input, render passes, targeting and clicks ----
  DesktopPointerState pointer;
  WorldKeyState keys;
  TouchState touch;
  CameraRecord lastCamera;
  // World input: the UI started, in the world and no pre-game screen shown.
  bool worldInput();
  bool screenShown();
  float pixelsPerDp();
  float desktopPixelScale();
  bool flying();
  void updateCursor();
  bool cancelTargeting();
  void hoverPick(float x, float y, int modifiers);
  void rightClick(float x, float y);
  void clearPointer(int id);
  StickHeading stickHeading();
  float joystickRadius();
  int64_t ownPetId();
  bool isClickTargetKind(const RemoteEntities::Info& info);
  bool heldHideHides(int64_t id);
  // The hide-actors key on the desktop layout: while held (and 0.15 s after)
  // the other characters, monsters, pets and transports are not drawn. One
  // record per hidden actor (entity 0 for a linked actor), mirrored by two
  // sets so that an actor is recorded once.
  void updatePcHeldHide();
  // The push notification settings handed to the platform (nothing happens on
  // the desktop; the counts say how often they were handed over).
  void syncPushSettings();
  bool pushMaskSent = false;
  PushChoices pushChoices;
  std::string pushLanguage;
  int pushMaskHandOvers = 0;
  int pushLanguageHandOvers = 0;
  struct HeldHidden {
    int64_t entityId = 0;
    int actorId = 0;
  };
  std::vector<HeldHidden> heldHidden;
  std::unordered_set<int64_t> heldHiddenEntities;
  std::unordered_set<int> heldHiddenActors;
  // Clicks and verbs.
  void pcClick(float x, float y, int modifiers, bool doubleClick);
  bool describeTarget(int64_t id, ClickInfo& out, RemoteEntities::Info& info);
  bool runKeyAction(const std::string& verb);
  bool pcCosCommand(const std::string& verb);
  // The session's veto: true stops the intent. A stale NPC talk is closed
  // (sent) first when the intent goes.
  bool outboundBlocked(uint16_t opcode);
  OutboundState outboundState();
  bool npcInteractionOpen();
  // The world tap of the touch layout: counted, then the tap targeting.
  void tapWorld(float x, float y);
  int worldTaps = 0;
  // Targeting.
  void cycleTarget();
  int64_t nearestUniqueId();
  void targetNearestUnique();
  int64_t nearestLootId();
  // Set by the combat update; a stale NPC talk is not closed while it holds.
  bool combatStepMark = false;
  // The HUD data and the world labels of the frame; the follow camera is the
  // first step of the camera rig.
  bool followCamera();
  struct FollowSample {
    bool valid = false;
    double x = 0.0, z = 0.0;
    double time = 0.0;
  };
  FollowSample followSample;
  void updateHud(double now);
  int learnedSkillCount = -1;
  ArrowState hudArrow;
  void fillWorldLabels(double now);
  uint64_t labelFrame = 0;
  uint64_t chatBubbleMark = 0;  // the chat model's arrival count the bubbles have seen
  std::unordered_map<uint32_t, ChatBubble> chatBubbles;
  double deathTime = -1.0;
  // The label pass's parts (world_labels.cpp).
  struct LabelPass {
    float scale = 1.0f;
    double viewDistance = 250.0;
    double now = 0.0;
    int64_t targetId = 0;
    uint32_t ownColour = 0xFFFFFF;
    bool inParty = false;
    std::vector<LabelGroup> groups;
    std::vector<vantrel::ui::WorldLabel> questLabels;
    std::vector<QuestMarkRequest> questRequests;
    std::vector<std::pair<int64_t, int>> capes;  // entity id, free battle team
    vantrel::game::FortressWarSides sides;
    GuildColourContext guildColours;
    int diagnosed = 0;  // LabelDiag lines this frame (at most 10)
  };
  void labelEntity(const RemoteEntities::Info& info, LabelPass& pass);
  void pushEntityLabel(LabelPass& pass, const EntityLabelArgs& args, double x, double y, double z,
                       float height);
  void pushProgressLabel(std::vector<vantrel::ui::WorldLabel>& out, double x, double y, double z,
                         const std::string& caption, double progress, uint32_t colour);
  void jobSuitLabel(const RemoteEntities::Info& info, std::vector<vantrel::ui::WorldLabel>& out);
  void ownLabel(LabelPass& pass);
  void ownPetLabel(LabelPass& pass);
  void groundItemLabels(LabelPass& pass, int& taken, int cap, std::vector<vantrel::ui::WorldLabel>& out);
  void flagPoleLabels(std::vector<vantrel::ui::WorldLabel>& out);
  void syncQuestMarks(const std::vector<QuestMarkRequest>& requests);
  uint32_t remotePlayerColour(const RemoteEntities::Info& info, bool inParty);
  // A monster of a fortress (its HUD record's type ids 1, 2, 4).
  bool isFortressMonster(const RemoteEntities::Info& info);
  // The actor's scale, 1 without an actor or a positive scale.
  float actorScale(int actorId);
  // Free battle capes seen by the last label pass (entity id, team 1..5), for the cape effects.
  std::vector<std::pair<int64_t, int>> capeEntries;
  bool inOwnParty(int64_t id, const std::string& name) const;
  // An entity's ground height for its label: the rendered terrain, else the own character's height.
  double labelGround(double x, double z);
  float modelLabelHeight(const std::string& code, float scale);
  float nameplateHeight(int64_t id, const std::string& code, int charScale, double now);
  float npcLabelHeight(int64_t id, const std::string& code, double now);
  float ownPetLabelHeight(int64_t id, const std::string& code, float scale, float fallback, double now);
  int fortressAt(double x, double z);
  int ownFortress();
  vantrel::game::FortressWarSides fortressWarSides();
  vantrel::assets::ModelHeights modelHeights;
  std::unordered_set<int64_t> smoothedLabelIds;
  std::unordered_map<std::string, int> npcQuestStateTable;
  double npcQuestRefreshAt = -1e9;
  int jobSuitSeconds = -1;
  // The own character's job suit change and the free battle cape being put on
  // (local clock ms, -1: none), as the own character state gives them.
  vantrel::game::JobSuitChange ownJobSuit;
  double ownCapeSinceMs = -1.0;
  FortressWarView fortressWarView;
  // Server seconds for the flag poles (the session clock when connected).
  double serverSeconds();
  // Render passes.
  void drawScreenOverlays(uint32_t width, uint32_t height);
  void drawBotSleepDim(uint32_t width, uint32_t height);
  void applyPointLights();
  void drawZoneWall(double seconds, float centreX, float centreZ, float radius, bool pulsing);
  float darknessLevel = 0.0f;
  // Unique darkness (unique_darkness.cpp): the state, and a value that keeps
  // the darkness off while non-zero.
  features::DarknessState uniqueDarkness;
  int darknessSuppression = 0;
  // Label heights eased over a second after a change; the actor's label height
  // (18 when unknown).
  float smoothLabelHeight(uint64_t entityId, float target, double now);
  float actorHeight(int actorId);
  features::LabelHeightCache labelHeights;
  // Equipment wear: checked every 0.25 s against the slots low at the last check.
  float wearTimer = 0.0f;
  std::map<int, int> wearLowSlots;
  // Gameplay tips: one a minute in the world while the switch is on.
  float tipTimer = 0.0f;
  bool tipsOn = true;
  std::mt19937 tipRandom{std::random_device{}()};
  // What the debug overlay shows of the subsystems that keep the counts.
  struct OverlayCounters {
    double authorityError = 0.0;
    unsigned snapshots = 0;
    unsigned orders = 0;
    unsigned stops = 0;
    unsigned snapshotsReceived = 0;
    double mp = 0.0;
    double experience = 0.0;
    unsigned dealt = 0;
    unsigned taken = 0;
    std::string rejection;
  };
  OverlayCounters overlayCounters;
  // Footprints.
  vantrel::render::FootprintDecals footprints;
  bool lastFootRight = false;
  void placeFootprint(int kind);
  // ---- The frame: update, world step, combat, effects, camera and taps ----
  // Every step of the update names itself here when set (diagnostics and tests).
  std::function<void(const char* step)> frameTrace;
  float frameDt = 0.0f;
  double lastUpdateAt = 0.0;
  double resumedAt = 0.0;
  int32_t deathCount = 0;
  bool wasDead = false;
  bool botSleep = false;
  double lastPointerPressAt = 0.0;
  double leaveAt = 0.0;
  double assetStatusLogAt = -1e9;
  bool placeholderLogOn = false;
  double placeholderLogAt = -1e9;
  bool loadingShownSeen = false;
  // The loading screen's asset groups: byte size by name, and the last progress value.
  std::map<std::string, uint64_t> loadingGroups;
  double loadingGroupsProgress = 0.0;
  bool surfaceValid = true;
  std::array<float, 16> viewMatrix{};
  std::array<float, 16> projMatrix{};
  // The camera rig.
  float camYaw = 0.0f;
  float camPitch = 0.18f;
  float camDistance = 55.0f;
  frame::Vec3 camTarget;
  frame::Vec3 camEye;
  frame::Vec3 camOverride{-1000.0f, 0.0f, 0.0f};  // yaw degrees, distance, pitch degrees; off at -1000
  int32_t hiddenOwnActor = 0;
  int32_t hiddenMountActor = 0;
  frame::Shake shake;
  bool ownMirrorOn = false;
  // The frame cap: the user's "30 FPS" toggle is `batterySaver`.
  bool minimapPackRequested = false;
  // The frame interval's pacer (thermal, saturation and idle rules).
  vantrel::desktop::FrameCapGovernor framePacer{vantrel::monotonicSeconds() * 1000.0};
  double gpuMs = -1.0;
  double budgetFactor = 1.0;
  // The world step.
  // The own imbue waiting for its automatic renewal (the combat events fill it).
  struct PendingImbue {
    std::string skill;
    std::string detail;
    double endsAt = 0.0;
    double renewAt = 0.0;  // 0: none scheduled
    int attempts = 0;
    void clear() {
      skill.clear();
      detail.clear();
      renewAt = 0.0;
      attempts = 0;
    }
  };
  PendingImbue pendingImbue;
  uint32_t voicePrefsRevisionSeen = 0;
  std::string voicePrefsTextSaved;
  int32_t lastConnectionCount = -1;
  const vantrel::nav::NavWorld* activeNavWorld = nullptr;
  double stickGuardStart = -1.0;
  double attackHoldHeading = 0.0;
  bool movementHeld = false;
  bool movementBrokeAttack = false;
  int64_t pendingLookupTarget = 0;
  double lookupX = 0.0, lookupZ = 0.0;
  double tickRate = 30.0;
  bool ownMirrored = false;
  double headHeight = std::numeric_limits<double>::quiet_NaN();
  bool flightHooksBound = false;
  bool flightIntentPending = false;
  double presentedX = 0.0, presentedY = 0.0, presentedZ = 0.0;
  bool presentedValid = false;
  // The own-died watch: episode start, held while lethal, died event received, lethal since.
  double diedEpisodeAt = -1.0;
  bool diedHeldWhileLethal = false;
  bool diedReceived = false;
  double lethalSince = -1.0;
  double reviveWatchStart = -1.0;
  bool deadSeen = false;
  int assetGenerationSeen = -1;
  // The reports of the died watch (diagnostic JSON), for the bug report.
  std::vector<std::string> diedReports;
  // The combat step.
  bool dropOwnDied = false;
  double combatSwitchesReadAt = -1e18;
  double approachValues[2] = {0.0, 0.0};
  double approachTime = 0.0;
  // The effects step.
  bool groundHookInstalled = false;
  float ambientPulse = 0.0f;
  double fxOwnX = 0.0, fxOwnZ = 0.0;
  bool fxStepped = false;
  std::vector<std::pair<int64_t, std::string>> statusEffects;

  // The frame's steps.
  void frameCapTick(double now);
  double frameIntervalMs(double nowMs);
  void updateCamera();
  void updateShakeAndMatrices(float dt);
  float groundHeight(float x, float z);
  void updateWorld(float dtSeconds, double now, bool background);
  void syncNavBinding(double now);
  void updateCombat(double now, const LocalPlayer::Frame& frame, std::vector<MoveMessage>& moves);
  void updateFx(float dt, double now);
  void onTap(float x, float y);
  bool hitsOwnLabel(float x, float y);
  float tapSlop() const;
  float dpScale() const;
  bool targetAlive();
  static int entityKindCode(const std::string& kind, const std::string& codeName) {
    return frame::entityKindCode(kind, codeName);
  }
  // What the player's input asks of the own character this frame (the input
  // handlers fill it): movement requested, heading (radians), strength 0..1,
  // the request's detail bytes and the movement text a stop carries.
  struct MovementInput {
    bool requested = false;
    double heading = 0.0;
    double strength = 0.0;
    uint8_t detail[6] = {0, 0, 0, 0, 0, 0};
    std::string stopDetail;
  };
  MovementInput movementInput;
  // Fills `movementInput` from the input of this frame (the world step asks).
  void movementRequest();
  // The keyboard's movement axes from the held W, A, S, D.
  KeyAxes keyAxes;
  // The skill-bar mode (0 none; 1 and 2 the bar's two forms).
  int skillBarMode = 0;
  // The desktop shell's tap mode (its integer setting).
  uint8_t tapMode = 0;
  // A combat batch: the projector's clock, the drop-own-died filter, the projector.
  void onCombatBatch(CombatBatch batch, double now);
  // The region cell and the streaming focus follow the own character.
  void followRegion();
  // The own character's position as the frame uses it.
  bool ownPosition(double& x, double& y, double& z) const;
  // The actors' ground: the navigation of the place, above the rendered
  // terrain outside caves; false where there is none.
  bool actorGroundHeight(float x, float y, float z, int mode, float& out);
  void assetStatusLine(double now);
  void placeholderLine(double now);
  // The feature steps the frame calls at their places; their bodies come with
  // the features (sound, event cues, festival mount, companion, dungeon room,
  // siege blockers, battle royale, unique darkness, gate models, tips, wear).
  void soundStep(float dt, bool background);
  // The event bomb's sound on each new counter value, and the flag effect
  // over the battle match's flag carrier, started again every 0.5 s.
  void updateEventCues(double now);
  int32_t bombCounterSeen = 0;
  int64_t flagCarrier = 0;
  double flagFxAt = 0.0;
  uint32_t flagFx = 0;
  // The festival mount's prop under the own character and its effects.
  void updateFestivalMount();
  int festivalProp = 0;
  uint32_t festivalFx = 0;  // the effect last played for a request
  void updateCompanion();
  // The beginner mark over the own character up to level 19 (the effects
  // step); the effect handle, 0 none.
  void updateBeginnerMark();
  uint32_t beginnerMarkFx = 0;
  void syncDungeonRoom();
  void updateUniqueDarkness(float dt);
  // Every 0.5 s once the world renderer is ready: the gate buildings with a
  // model are placed once, and each placement's height is settled once the
  // ground under it is known.
  void updateGateModels();
  struct GatePlacement {
    std::string modelPath;
    int regionX = 0, regionZ = 0;
    int dungeonId = 0;
    int regionCode = 0;
    float scale = 1.0f;
    double x = 0.0, y = 0.0, z = 0.0;
    double angle = 0.0;
    double modelScale = 1.0, offset = 0.0, heightOffset = 0.0;
    bool offsetOn = false;
    bool resolved = false;
    float renderX = 0.0f, renderY = 0.0f, renderZ = 0.0f, renderAngle = 0.0f;
  };
  // The render position for a height (shifted along the angle and down by
  // the model scale when the gate has its own model).
  static void placeGate(GatePlacement& gate, double height);
  // The gates the scene's gate-model list gives a model value (gate name,
  // value); "0" and empty values give none.
  std::vector<std::pair<std::string, std::string>> gateModelList;
  std::vector<GatePlacement> gatePlacements;
  bool gatesBuilt = false;
  double gateModelsAt = -1e9;
  void tipStep(float dt);
  void wearSoundStep(float dt);
  // A pointer press: remembered for bot sleep; true when it only woke the
  // scene from bot sleep (the press is not passed on).
  bool wakeFromBotSleep();

  // ---- Siege blockers (siege_blockers.cpp) ----
  // The party, the own guild (0 none) and the guilds of its union.
  struct AllyContext {
    std::vector<int32_t> party;
    int32_t ownGuildId = 0;
    std::vector<int32_t> guilds;
  };
  void allyContext(AllyContext& out) const;
  // The siege structures among the remote entities as blockers, passages and
  // defend areas; the lists are rebuilt only when the siege key changes.
  void syncSiegeBlockers();
  // Where a gate's defenders stand: its position, sine and cosine of minus its
  // yaw, and the side of the defend area.
  struct SiegeDefendPoint {
    double x = 0.0, z = 0.0;
    double sinYaw = 0.0, cosYaw = 1.0;
    float side = 0.0f;
  };
  // The structure footprints (the process-wide table unless a test sets one).
  const std::vector<SiegeStructure>* siegeTable = nullptr;
  std::string lastSiegeKey;
  std::vector<vantrel::world::NavShape> siegeBlockers;
  std::vector<vantrel::world::NavShape> siegePassages;
  std::vector<vantrel::world::NavShape> siegeDefendAreas;
  std::vector<SiegeDefendPoint> siegeDefendPoints;
  bool ownSideAllied = false;
  int siegeRebuilds = 0;

  // ---- The battle royale view (battle_royale_view.cpp) ----
  // Once per foreground frame: the view flag, the once-per-match settings
  // reset, the movement check, the loot orb and the zone wall.
  void updateBattleRoyale(double now);
  // A move of the own character in scene units: 0 no objection (outside the
  // arena, in a cave, no ground), 1 allowed with the ground height in `y`, 2
  // refused (it would leave the arena).
  int battleRoyaleMoveCheck(double x0, double z0, double x1, double z1, double& y) const;
  // The wall step: draws the zone wall this frame at a scene-local centre
  // (pulsing while the zone shrinks) and remembers it; phase 0 retires it.
  void battleRoyaleWall(double now, float centreX, float centreZ, float radius, int phase, bool pulsing);
  // The world position of the scene's origin (its region cell times 1920).
  void sceneOrigin(double& x, double& z) const;
  struct BattleRoyaleWall {
    float x = 0.0f, z = 0.0f, radius = 0.0f;  // radius 0: none drawn
  };
  bool brView = false;
  bool brCleared = false;
  // The own character is outside the battle royale zone.
  bool brOutside = false;
  double brWallLogAt = -1e9;
  BattleRoyaleWall brWall;

  // ---- World flows, session traffic and chat command bindings (world_flow_binding.cpp) ----
  // The game windows are attached to the game state: the UI is active.
  bool gameUiAttached = false;
  // The own entity id as the flows read it.
  double ownEntityValue = 0.0;
  // The own vitals and the weather as the server's messages report them.
  OwnVitals vitals;
  int weatherType = 0;
  double weatherAmount = 0.0;
  // A keyed text to the system line (a failure with the UI) or the HUD.
  void showKeyedNotice(const std::string& key, const std::string& text);
  // "ui." + key's text, empty without one or without the UI.
  std::string uiTextOrEmpty(const std::string& key);
  std::string uiTextOrEmpty(const char* key);
  // The key's own text, or the key.
  std::string uiTextOrKey(const std::string& key);
  void keyedNotice(const std::string& key, const std::string& argument);
  void keyedNoticeArgs(const std::string& key, const std::vector<std::string>& args);
  // A message of the commerce flows by key ("@text", prize draws, hints).
  void serverNotice(const std::string& key, const std::vector<std::string>& args);
  void stallSold(const std::string& itemCode, int count, uint64_t price, bool vesk);
  // The beta warning in the UI language; `onClosed` runs when it is dismissed.
  void betaNotice(std::function<void()> onClosed);
  // The session's veto, the rewrite of flushed intents and the incoming watch.
  void installTrafficHooks();
  bool rewriteOutgoing(uint16_t code, std::string& json);
  void observeIncoming(uint16_t code, const std::string& json);
  // The chat commands' view of the world, and its installation with the
  // command words, the keyed notices and the block list.
  vantrel::game::ChatCommandEnv chatCommandEnv();
  void bindChatCommands();

  // ---- The exchange and stall chat commands (exchange_stall_commands.cpp) ----
  // The chat input's command hook: true when the line was one of the
  // commands ("/exchange", "/offer ", "/confirmexchange", "/cancelexchange",
  // "/stall", "/buystall ", "/s "), false to send it as chat.
  bool exchangeStallCommand(const std::string& line);
  std::function<bool(const std::string&)> chatCommandHandler();
  // The stall slot a "/buystall " number names (the number less one); -1
  // unless the whole rest is a whole number from 1 that fits a slot.
  static int32_t stallSlotOfBuyCommand(std::string_view rest);
  // The current target when it is another player (0 otherwise).
  int64_t commandTargetPlayer(TargetInfo& info);
  // The notice of a text key while the UI runs.
  void commandNotice(const std::string& key);

  // ---- The HUD bridge's bindings (world_hud_binding.cpp) ----
  // The dungeon map pictures found or looked for, by (dungeon id, floor): the
  // path found (empty: none) and when a missing one may be looked for again
  // (steady-clock seconds). Lives as long as the scene.
  struct DungeonMapEntry {
    std::string path;
    double retryAt = 0.0;
  };
  std::map<std::pair<int, int>, DungeonMapEntry> dungeonMapCache;
  std::string dungeonMapPath(int dungeonId, int floor);
  // The HUD's area title at a region-local point of a region.
  std::string areaName(int regionX, int regionZ, double x, double z);
  // The HUD's bot button: stops a running bot, else starts it and shows why a
  // start was refused.
  void toggleBot();
  // Projects a world point with the camera of the last frame; false (outputs
  // untouched) without a camera or behind it.
  bool worldToScreen(float x, float y, float z, float& sx, float& sy);
  // Sits the own actor down or stands it up; set only on a change.
  void setSitPose(bool sitting);
  // The HUD record's last touches: the camera yaw, the battle royale flag and alias.
  void decorateHud(vantrel::ui::HudData& data);
  int sitPoseActor = 0;
  int sitPose = -1;  // the posture last set on `sitPoseActor`, -1 none
  // The own entity id and the region the scene is centred on, as the HUD
  // bridge reads them (refreshed before each fill).
  void syncHudValues();
  double hudOwnId = 0.0;
  int32_t centreRegionX = 0;
  int32_t centreRegionZ = 0;
  // The alchemy tables the HUD's buff row names items from; null until loaded.
  // The first ask starts their load through `alchemyLoad` when one is set.
  std::shared_ptr<const vantrel::game::AlchemyTables> alchemyTables;
  std::function<void()> alchemyLoad;
  bool alchemyLoadStarted = false;

  // ---- What the UI hooks read (world_scene_callbacks.cpp) ----
  // The game-master console's monster list, in list order.
  std::vector<vantrel::ui::GmMob> gmMonsterCatalogue;
  // The follow mode of the trace button (0 off; 1 and 2 follow closely); while
  // not 0 the own character counts as busy.
  uint8_t traceMode = 0;
  // Two further reasons the own character is busy (a dialog or a transfer the
  // scene itself runs).
  bool busyFlags[2] = {false, false};
  // The world map's two request lists and the counter beside them.
  std::vector<std::string> worldMapRequests[2];
  int worldMapRequestCount = 0;
  // The attack key of the HUD and the keyboard.
  void attackKey();
  // The PvP emblems the last label pass placed: entity, team 1..5, position,
  // the emblem's top in the world and its size.
  struct PvpEmblem {
    int64_t id = 0;
    int team = 0;
    float x = 0.0f, z = 0.0f;
    float top = 0.0f;
    float size = 0.0f;
  };
  std::vector<PvpEmblem> pvpEmblems;

 private:
  ActionHooks makeActionHooks();
  // Outside development login: tells the player that the interface could not
  // start and asks the shell to end the program with its own exit code.
  void reportUiStartFailure();
  void showSystemLine(const SysLine& line);
  void sendPendingMoves();
};

}  // namespace vantrel_app
