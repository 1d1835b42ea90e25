// The world flows' environment, the session's traffic hooks and the chat
// commands, bound once the game windows are attached to the game state; the
// scene's notice and text handlers behind them.
#include <cctype>
#include <cmath>
#include <utility>

#include "app/world/world_flow_rules.h"
#include "app/world/world_scene.h"
#include "assets/build_inputs.h"
#include "assets/remote_config_service.h"
#include "core/platform.h"
#include "game/chat_commands.h"
#include "game/intents/builders.h"
#include "game/social/chat_command.h"
#include "game/text/formatting.h"
#include "game/text/notice_text.h"

namespace vantrel_app {

namespace {

constexpr int kOrdinaryNotice = 0xEF99FF;
constexpr int kFailureNotice = 0xFFFFFF;
constexpr int kStallSaleNotice = 0x9BE37B;
constexpr int kPrizeAnnounceNotice = 0xFFE573;

constexpr uint16_t kUseItemIntent = 0x0034;
constexpr uint16_t kMoveAccepted = 0x8020;
constexpr uint16_t kInventoryChanged = 0x8031;
constexpr uint16_t kCharacterChanged = 0x803A;
constexpr uint16_t kQuestChanged = 0x803C;
constexpr uint16_t kMapProjectChanged = 0x806A;
constexpr uint16_t kWorldMapPlayers = 0x8073;
constexpr uint16_t kClimateChanged = 0x8084;
constexpr uint16_t kAcademyChanged = 0x80AE;
constexpr uint16_t kAcademyChatMessage = 0x80AF;

std::string asciiLower(std::string text) {
  for (char& c : text)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return text;
}

}  // namespace

// ---- Notices and texts ----

void WorldScene::showKeyedNotice(const std::string& key, const std::string& text) {
  const bool failure = vantrel::game::isFailureMessageKey(key);
  if (failure && gameUiAttached) {
    ui.systemNotice(text);
    return;
  }
  hudBridge.pushNotice(text, failure ? kFailureNotice : kOrdinaryNotice);
}

std::string WorldScene::uiTextOrEmpty(const std::string& key) {
  if (!gameUiAttached) return {};
  const std::string full = "ui." + key;
  std::string text = ui.text(full);
  return text == full ? std::string() : text;
}

std::string WorldScene::uiTextOrEmpty(const char* key) {
  return uiTextOrEmpty(std::string(key ? key : ""));
}

std::string WorldScene::uiTextOrKey(const std::string& key) {
  return gameUiAttached ? ui.text(key) : key;
}

void WorldScene::keyedNotice(const std::string& key, const std::string& argument) {
  std::vector<std::string> args;
  if (!argument.empty()) args.push_back(argument);
  showKeyedNotice(key, ui.text("ui." + key, args));
}

void WorldScene::keyedNoticeArgs(const std::string& key, const std::vector<std::string>& args) {
  showKeyedNotice(key, ui.text("ui." + key, args));
}

void WorldScene::serverNotice(const std::string& key, const std::vector<std::string>& arguments) {
  if (!gameUiAttached) return;
  std::vector<std::string> args = arguments;
  for (std::string& arg : args)
    if (arg.rfind("item:", 0) == 0) arg = ui.itemNameByCode(arg.substr(5));
  const auto prizeAndCount = [&args] {
    return std::make_pair(args.empty() ? std::string() : args[0],
                          args.size() < 2 ? std::string("1") : args[1]);
  };
  if (key == "CUSTOM_GACHA_WIN") {
    const auto [prize, count] = prizeAndCount();
    hudBridge.pushNotice("Congratulations! You won [" + prize + "] x" + count + ". Take the card to " +
                             std::string(vantrel::build::cardKeeperName()) + " to receive it.",
                         kOrdinaryNotice);
  } else if (key == "CUSTOM_GACHA_LOSE") {
    const auto [prize, count] = prizeAndCount();
    hudBridge.pushNotice("Not won. Your consolation prize [" + prize + "] x" + count +
                             " is inside the card: take it to " +
                             std::string(vantrel::build::cardKeeperName()) + " to receive it.",
                         kOrdinaryNotice);
  } else if (key == "UIIT_MSG_GACHA_ANNOUNCE" && args.size() == 3) {
    hudBridge.pushNotice(args[0] + ": " + ui.text("ui.UIIT_MSG_GACHA_ANNOUNCE", {args[1], args[2]}),
                         kPrizeAnnounceNotice);
  } else if (key == "@text") {
    if (!args.empty()) hudBridge.pushNotice(args[0], kOrdinaryNotice);
  } else if (key == "CUSTOM_DISJOINT_DEGREE_LOCKED") {
    hudBridge.pushNotice(ui.text("alch.disjointDegreeLocked"), kOrdinaryNotice);
  } else if (key == "CUSTOM_BETA_GOLD_HINT") {
    hudBridge.pushNotice(ui.text("mall.goldHint"), kOrdinaryNotice);
  } else if (key == "CUSTOM_AVATAR_MAGIC_HINT") {
    hudBridge.pushNotice(ui.text("ui.UIIT_STT_AVATAR_MAGICOPTION_ENCHANT_MAGIC_PARAM") + ": " +
                             ui.text("ui.UIIT_PAG_WEAPON_SHOP") + " / " +
                             std::string(vantrel::build::enchanterName()) + " (" +
                             std::string(vantrel::build::enchanterTown()) + ")",
                         kOrdinaryNotice);
  } else {
    hudBridge.pushNotice(ui.text("ui." + key, args), kOrdinaryNotice);
  }
}

void WorldScene::stallSold(const std::string& itemCode, int count, uint64_t price, bool vesk) {
  if (!gameUiAttached) return;
  const std::string text =
      ui.text(vesk ? "stall.soldVesk" : "stall.sold",
              {ui.itemNameByCode(itemCode), std::to_string(count), vantrel::game::formatThousands(price)});
  hudBridge.pushNotice(text, kStallSaleNotice);
  ui.systemNotice(text);
}

void WorldScene::betaNotice(std::function<void()> onClosed) {
  const std::string language = gameUiAttached && !ui.language().empty() ? ui.language() : std::string("en");
  const char* text = betaWarningText(language);
  if (gameUiAttached) {
    ui.notice(text, std::move(onClosed));
    return;
  }
  if (onClosed) onClosed();
}

// ---- Session traffic ----

bool WorldScene::rewriteOutgoing(uint16_t code, std::string& json) {
  if (code != kUseItemIntent) return false;
  UseItemTargetWorld world;
  world.inventory = &gameState.inventory;
  world.entities = &remoteEntities;
  world.ownId = ownId;
  world.currentTarget = combat.targetId;
  world.petSelected = gameUiAttached && ui.selectedCompanion() == 1;
  return addUseItemTarget(json, world);
}

void WorldScene::observeIncoming(uint16_t code, const std::string& json) {
  if (code == kMoveAccepted) {
    onMoveAccepted(json);
  } else if (code == kInventoryChanged || code == kCharacterChanged || code == kQuestChanged) {
    applyOwnVitals(code, json, projector.isHeld(ownId), vitals);
  } else if (code == kMapProjectChanged) {
    mapProjectFetch.request();
  } else if (code == kAcademyChanged) {
    bool inAcademy = false;
    if (readAcademyFlag(json, inAcademy)) gameState.chat.academyMember = inAcademy;
  } else if (code == kAcademyChatMessage) {
    if (std::optional<vantrel::net::Json> doc = vantrel::net::Json::parse(json))
      gameState.chat.applyAcademyMessage(*doc);
  } else if (code == kClimateChanged) {
    int type = 0;
    double amount = 0.0;
    if (readClimate(json, type, amount)) {
      weatherType = type;
      weatherAmount = amount;
      if (worldGpuReady) worldRenderer.setAmbientMode(type, static_cast<float>(amount));
    }
  } else if (code == kWorldMapPlayers) {
    mapPlayers.onMessage(json, static_cast<int>(ownId), static_cast<int>(kRegionSide));
  }
  soundFeed.onServerMessage(code, json);
  worldFlows.onServerMessage(code, json);
}

void WorldScene::installTrafficHooks() {
  session.sendVeto = [this](uint16_t code) { return outboundBlocked(code); };
  session.flushObserver = [this](uint16_t code, std::string& json) { rewriteOutgoing(code, json); };
  session.messageObserver = [this](uint16_t code, const std::string& json) { observeIncoming(code, json); };
}

// ---- The flows ----

void WorldScene::bindFlows() {
  WorldFlows::Env env;
  // 1. Services.
  env.gameState = &gameState;
  env.session = &session;
  env.localPlayer = &localPlayer;
  env.nav = &fieldNav;
  env.activeNav = [this]() -> const vantrel::nav::NavWorld* { return inCave ? &caveNav : &fieldNav; };
  env.remoteEntities = &remoteEntities;
  env.combat = &combat;
  env.ownEntityId = &ownEntityValue;
  ownEntityValue = static_cast<double>(ownId);

  // 2. World geometry, notices and the own character.
  env.regionToWorld = [this](double region, double x, double z, double& outX, double& outZ) {
    int centreX = 0, centreZ = 0;
    worldRenderer.origin(&centreX, &centreZ);
    regionToScene(vantrel::saturatingCast<int>(region), centreX, centreZ, x, z, outX, outZ);
  };
  env.groundHeight = [this](float x, float z) { return worldRenderer.terrainHeight(x, z); };
  env.notice = [this](const std::string& text) { hudBridge.pushNotice(text, kOrdinaryNotice); };
  env.systemLine = [this](const std::string& text) {
    if (gameUiAttached) ui.systemNotice(text);
  };
  env.standUp = [this] { hudBridge.standUp(); };
  env.lookupTarget = [this](int64_t id, TargetInfo& info) { return lookupTarget(id, info); };

  // 3. Commerce.
  env.gameDataDir = dataDir + "/ui/game";
  CommerceFlows::Env& commerce = env.commerceEnv;
  commerce.game = &gameState;
  commerce.dataFolder = env.gameDataDir;
  commerce.sharedFiles = [this]() -> std::shared_ptr<vantrel::texstream::SharedFiles> {
    if (!vantrel::assets::RemoteConfigService::instance().moduleEnabled("webmall", true)) return nullptr;
    return assetBoot.sharedFiles;
  };
  commerce.message = [this](const std::string& key, const std::vector<std::string>& args) {
    serverNotice(key, args);
  };
  commerce.text = [this](const std::string& key) { return gameUiAttached ? ui.text(key) : std::string(); };
  commerce.playUiSound = [this](const std::string& name) { sound.playUi(name, "-", 0); };
  commerce.openUrl = [](const std::string& url) { vantrel::openExternalUrl(url); };
  commerce.webRequest = [this](const std::string& method, const std::string& path, const std::string& body,
                               bool authenticated) {
    const vantrel::net::HttpResponse answer = loginFlow.gatewayRequest(method, path, body, authenticated);
    VeskHttpResult result;
    result.status = answer.status;
    result.body = answer.body;
    result.result = answer.status > 0 ? 0 : -1;
    return result;
  };
  const std::string prefsDir = dataDir + "/prefs";
  commerce.loadPref = [prefsDir](const std::string& name) { return readVeskPref(prefsDir, name); };
  commerce.savePref = [prefsDir](const std::string& name, const std::string& value) {
    writeVeskPref(prefsDir, name, value);
  };

  // 4. Texts, prompts and windows.
  env.prefsDir = prefsDir;
  env.autoProgressionOptions = [this] {
    vantrel::bot::AutoProgressionOptions options;
    options.enabled = settings.autoProgression;
    options.stats = settings.autoProgressionStats;
    options.masteries = settings.autoProgressionMasteries;
    options.skills = settings.autoProgressionSkills;
    return options;
  };
  env.clearSkillMarks = [this] {
    vantrel::game::Settings copy = ui.settingsStore().current();
    if (!copy.autoProgression || (!copy.autoProgressionMasteries && !copy.autoProgressionSkills))
      return false;
    copy.autoProgressionMasteries = false;
    copy.autoProgressionSkills = false;
    ui.settingsStore().update(copy);
    return true;
  };
  env.showKeyed = [this](const std::string& key, const std::string& arg) { keyedNotice(key, arg); };
  env.showKeyedArgs = [this](const std::string& key, const std::vector<std::string>& args) {
    keyedNoticeArgs(key, args);
  };
  env.stallWindowOpen = [this] { return gameUiAttached && ui.isOpen(vantrel::ui::WindowId(18)); };
  env.ask = [this](const std::string& text, std::function<void(bool)> answer) {
    if (gameUiAttached) ui.ask(text, std::move(answer));
  };
  env.betaNotice = [this](std::function<void()> onClosed) { betaNotice(std::move(onClosed)); };
  env.timedQuestion = [this](const std::string& text, double seconds, int key,
                             std::function<void(bool)> answer) {
    if (gameUiAttached && ui.gameAttached() && key != 0) ui.askTimed(text, seconds, key, std::move(answer));
  };
  env.closeQuestion = [this](int key) {
    if (gameUiAttached) ui.dropConfirmations(key);
  };
  env.uiText = [this](const std::string& key) { return uiTextOrEmpty(key); };
  env.sessionText = [this](const std::string& key) { return uiTextOrKey(key); };
  env.npcOrTeleportWindowOpen = [this] {
    return gameUiAttached && (ui.isOpen(vantrel::ui::WindowId(8)) || ui.isOpen(vantrel::ui::WindowId(49)));
  };
  env.desktopUi = [this] { return context.uiMode == 1; };
  env.stallSold = [this](const std::string& item, int count, unsigned long long price, bool vesk) {
    stallSold(item, count, price, vesk);
  };
  env.itemName = [this](const std::string& code) { return gameUiAttached ? ui.itemNameByCode(code) : code; };
  env.regionOrigin = [this](int& x, int& z, int& instance) {
    worldRenderer.origin(&x, &z);
    instance = inCave ? (caveId | 0x8000) : 0;
  };

  // 5.
  worldFlows.bind(env);
  // 8. The session's traffic.
  installTrafficHooks();
  // 10. The chat commands.
  bindChatCommands();
}

// ---- The chat commands ----

vantrel::game::ChatCommandEnv WorldScene::chatCommandEnv() {
  vantrel::game::ChatCommandEnv env;
  env.findPlayerId = [this](const std::string& name) -> uint32_t {
    const std::string wanted = asciiLower(name);
    uint32_t found = 0;
    remoteEntities.forEach([&](const RemoteEntities::Info& entity) {
      if (found == 0 && entity.kind == "player" && !entity.dead && asciiLower(entity.name) == wanted)
        found = static_cast<uint32_t>(entity.id);
    });
    return found;
  };
  env.notice = [this](const std::string& key, const std::string& argument) { keyedNotice(key, argument); };
  env.useItemByCode = [this](const std::string& code) {
    for (const vantrel::game::ItemStack& item : gameState.inventory.items) {
      if (item.codeName != code) continue;
      if (gameUiAttached && ui.useInventoryItem(item.slot)) return true;
      gameState.submitIntent(vantrel::game::intents::useItem(item.slot));
      return true;
    }
    return false;
  };
  // The chat commands compare the kind with "player", so the kind is what
  // they get (the target's name would never match it).
  env.currentTarget = [this](uint32_t& id, std::string& kind) {
    const int64_t target = combat.targetId;
    if (target == 0 || target == ownId) return false;
    TargetInfo info;
    if (!lookupTarget(target, info)) return false;
    id = static_cast<uint32_t>(target);
    kind = info.kind;
    return true;
  };
  env.hostCommand = chatCommandHandler();
  env.isEventOpponent = [this](uint32_t id) {
    return worldFlows.battleMatch.relationTo(id, static_cast<uint32_t>(ownId)) == 2;
  };
  return env;
}

void WorldScene::bindChatCommands() {
  vantrel::game::installChatInput(gameState, chatCommandEnv());
  // The command words in the player's language (empty without the UI, which
  // leaves the built-in words).
  std::vector<std::string> words;
  for (const vantrel::game::ChatCommand& row : vantrel::game::chatCommandTable())
    words.push_back(gameUiAttached ? ui.text(std::string("ui.") + row.uiKey) : std::string());
  vantrel::game::setChatCommandWords(words);
  gameState.chat.noticeHook = [this](const std::string& key) {
    if (gameUiAttached) showKeyedNotice(key, ui.text("ui." + key));
  };
  gameState.chat.loadChatBlocks(dataDir + "/chat_block.txt");
}

void WorldScene::bindChannelFeed() {}

}  // namespace vantrel_app
