// UI start-up and shutdown: the engine claim, interfaces, fonts, packs,
// context, texts, the labels and HUD documents and the desktop pieces.
#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <filesystem>
#include <thread>

#include "core/memory.h"
#include "rml/core.h"
#include "rml/log.h"
#include "ui/src/framework/changelog.h"
#include "ui/src/integration/dyn_image_element.h"
#include "ui/src/integration/font_fallback.h"
#include "ui/src/integration/icon_element.h"
#include "ui/src/integration/mesh_element.h"
#include "ui/src/integration/minimap_view.h"
#include "ui/src/integration/skin_element.h"
#include "ui/src/system/ui_flags.h"
#include "ui/src/system/ui_system_impl.h"
#include "ui/src/windows/action_catalog.h"

namespace vantrel::ui {

namespace {

std::atomic<UiSystem::Impl*> gUiOwner{nullptr};
std::atomic<UiLogSink> gUiLogSink{nullptr};

constexpr auto kOwnerPoll = std::chrono::milliseconds(5);
constexpr auto kOwnerWait = std::chrono::seconds(3);

constexpr const char* kLabelsDocument =
    "<rml><head><title>Labels</title></head><body style=\"position:absolute;left:0;top:0;width:100%;"
    "height:100%;pointer-events:none;z-index:0;overflow:hidden;font-family:Liberation Sans;\"></body></rml>";

constexpr const char* kPcHudSkeleton =
    "<rml><head><title>PcHud</title><style>"
    "body{position:absolute;left:0;top:0;width:100%;height:100%;pointer-events:none;font-family:Liberation "
    "Sans;}"
    ".pcbox{position:absolute;pointer-events:none;border:1dp #8a7450b0;background-color:#0a080640;}"
    "#pc-miniinfo{left:8dp;top:8dp;width:212dp;height:62dp;}"
    "#pc-target{left:50%;top:8dp;width:240dp;height:44dp;margin-left:-120dp;}"
    "#pc-minimap{right:8dp;top:8dp;width:140dp;height:184dp;}"
    "#pc-chat{left:8dp;bottom:64dp;width:330dp;height:160dp;}"
    "#pc-underbar{left:50%;bottom:4dp;width:560dp;height:52dp;margin-left:-280dp;}"
    "#pc-underbar-slots{position:absolute;left:44dp;right:44dp;top:6dp;height:34dp;border:1dp #8a745070;}"
    "</style></head><body>"
    "<div id=\"pc-miniinfo\" class=\"pcbox\"></div>"
    "<div id=\"pc-target\" class=\"pcbox\" style=\"display:none;\"></div>"
    "<div id=\"pc-minimap\" class=\"pcbox\"></div>"
    "<div id=\"pc-chat\" class=\"pcbox\"></div>"
    "<div id=\"pc-underbar\" class=\"pcbox\"><div id=\"pc-underbar-slots\"></div></div>"
    "</body></rml>";

bool fileOpens(const std::string& path) {
  FILE* file = std::fopen(path.c_str(), "rb");
  if (!file) return false;
  std::fclose(file);
  return true;
}

// The text of a UI file through the installed file interface.
bool readThroughFileInterface(const std::string& path, std::string& text) {
  rml::FileInterface* files = rml::GetFileInterface();
  if (!files) return false;
  const rml::FileHandle handle = files->Open(path);
  if (!handle) return false;
  text.resize(files->Length(handle));
  const size_t got = text.empty() ? 0 : files->Read(text.data(), text.size(), handle);
  files->Close(handle);
  text.resize(got);
  return true;
}

}  // namespace

void setUiLogSink(UiLogSink sink) {
  gUiLogSink.exchange(sink);
}

void uiLog(const char* format, ...) {
  const UiLogSink sink = gUiLogSink.load();
  if (!sink) return;
  char line[512];
  va_list args;
  va_start(args, format);
  std::vsnprintf(line, sizeof line, format, args);
  va_end(args);
  sink(line);
}

std::string fileStamp(const std::string& path) {
  std::error_code ec;
  const uintmax_t size = std::filesystem::file_size(path, ec);
  if (ec) return {};
  const auto time = std::filesystem::last_write_time(path, ec);
  if (ec) return {};
  return std::to_string(size) + ":" + std::to_string(int64_t(time.time_since_epoch().count()));
}

bool UiSystem::Impl::claimOwner() {
  const auto first = std::chrono::steady_clock::now();
  for (;;) {
    Impl* expected = nullptr;
    if (gUiOwner.compare_exchange_strong(expected, this) || expected == this) return true;
    if (std::chrono::steady_clock::now() - first >= kOwnerWait) {
      rml::logMessage(rml::LogType::Error, "UI: RmlUi is still owned by a previous instance, UI not started");
      return false;
    }
    std::this_thread::sleep_for(kOwnerPoll);
  }
}

void UiSystem::Impl::releaseOwner() {
  Impl* self = this;
  gUiOwner.compare_exchange_strong(self, nullptr);
}

void UiSystem::Impl::setHudVisible(bool show) {
  rml::Document* document = pcLayout ? pcHudDocument : hudDocument;
  if (!document) return;
  if (show)
    document->Show(pcLayout ? rml::FocusFlag::None : rml::FocusFlag::Auto);
  else
    document->Hide();
  if (!pcLayout) return;
  Window* chat = findWindow(WindowId::Chat);
  if (!chat || !chat->document) return;
  if (!show)
    chat->document->Hide();
  else if (chat->isOpen())
    chat->document->Show(rml::FocusFlag::None);
}

rml::Document* UiSystem::Impl::loadHudDocument() {
  rml::Document* document = nullptr;
  std::string text;
  if (readThroughFileInterface("hud/hud.rml", text)) {
    const size_t body = text.find("<body>");
    if (body != std::string::npos) {
      text.replace(body, 6, "<body style=\"font-size:" + dpText(metrics.hudScaleFactor) + ";\">");
      document = context->LoadDocumentFromMemory(text, "hud/hud.rml");
    }
  }
  if (!document) document = context->LoadDocument("hud/hud.rml");
  return document;
}

void UiSystem::Impl::loadPacks() {
  // Minimap tiles: a missing file is retried by the scene.
  if (fieldTileTable != &minimapTiles && minimapTiles.open(folder + "/minimap.vmt"))
    fieldTileTable = &minimapTiles;
  if (currentHudArtPack != &hudArt) {
    hudArtPath = folder + "/hud/art.vha";
    if (hudArt.load(hudArtPath)) {
      currentHudArtPack = &hudArt;
      hudArtStamp = fileStamp(hudArtPath);
    } else {
      rml::logMessage(rml::LogType::Warning,
                      "UI: hud/art.vha missing, the HUD is drawn without its pictures");
    }
  }
  registerSkinTag();
  touchLayoutSkin = !pcLayout;
  if (currentSkinPack != &skin) {
    skinPath = folder + "/skin.vsk";
    if (skin.load(skinPath)) {
      currentSkinPack = &skin;
      skinStamp = fileStamp(skinPath);
    } else {
      rml::logMessage(rml::LogType::Warning,
                      "UI: skin.vsk missing, windows are drawn without the original art");
    }
  }
  if (currentLayoutTable != &layouts || layoutsPcLayout != pcLayout) {
    std::string path = folder + "/layouts.json";
    if (pcLayout && fileOpens(folder + "/pc/layouts_pc.json")) path = folder + "/pc/layouts_pc.json";
    if (layouts.load(path)) {
      currentLayoutTable = &layouts;
      layoutsPcLayout = pcLayout;
    } else {
      rml::logMessage(rml::LogType::Warning, "UI: layouts.json missing, PC window layouts are unavailable");
    }
  }
  if (!pcLayout) return;
  if (!classicPack || ClassicTexturePack::current != classicPack.get()) {
    const DesktopKit* kit = desktopKit();
    std::unique_ptr<ClassicTexturePack> pack =
        kit ? kit->openClassicTexturePack(folder + "/pc/skin_pc.vsk", folder + "/pc/skin_pc_big.vsk")
            : nullptr;
    if (pack) {
      classicPack = std::move(pack);
      ClassicTexturePack::current = classicPack.get();
    } else {
      rml::logMessage(rml::LogType::Warning, "UI: pc/skin_pc.vsk missing, the PC windows use the touch skin");
    }
  }
  bitmapFaces = loadPcFontRegistry(folder + "/pc/fonts", fontBuffers);
  rml::logMessage(rml::LogType::Info, "UI: PC data: skin_pc %u textures, %d bitmap font faces",
                  classicPack ? classicPack->pictureCount() : 0u, bitmapFaces);
}

bool UiSystem::init(const std::string& uiFolder, int width, int height, float insetLeft, float insetTop,
                    float insetRight, float insetBottom) {
  Impl& m = *impl_;
  if (m.started) return true;
  m.folder = uiFolder;
  m.settings.load(uiFolder + "/../settings.cfg");
  m.language = m.settings.current().language;
  m.host.language = m.language;
  m.width = width;
  m.height = height;
  m.insets[0] = insetLeft, m.insets[1] = insetTop, m.insets[2] = insetRight, m.insets[3] = insetBottom;

  if (!m.claimOwner()) return false;
  if (!m.renderInterface.init()) {
    m.releaseOwner();
    return false;
  }
  m.fileInterface.setDataFolder(uiFolder);
  rml::SetSystemInterface(&m.systemInterface);
  rml::SetFileInterface(m.fileInterfaceOverride ? m.fileInterfaceOverride : &m.fileInterface);
  rml::SetRenderInterface(&m.renderInterface);
  rml::SetFontEngineInterface(fontfallback::engine());
  if (!rml::Initialise()) {
    m.uninstallInterfaces();
    m.releaseOwner();
    return false;
  }
  m.started = true;
  fontfallback::resetFallbackFonts();
  fontfallback::setCjkFallbackPath(uiFolder + "/fonts/NotoSansSC-Vantrel.ttf");
  fontfallback::setArabicFallbackPath(uiFolder + "/fonts/NotoSansArabic-Vantrel.ttf");

  if (!rml::LoadFontFace(uiFolder + "/fonts/LiberationSans-Regular.ttf", true, 0) ||
      !rml::LoadFontFace(uiFolder + "/fonts/LiberationSans-Bold.ttf", false, 0)) {
    rml::logMessage(rml::LogType::Error, "UI: fonts missing in %s/fonts", uiFolder.c_str());
    shutdown();
    return false;
  }

  registerIconElement();
  registerDynImageElement();
  registerMeshElements();
  registerMinimapElements();
  m.loadPacks();
  setActionCatalogFolder(uiFolder);

  m.context = rml::CreateContext("vantrel_hud", {width, height});
  if (!m.context) {
    shutdown();
    return false;
  }
  m.fillHost(m.context);
  m.relayoutHud();
  if (!m.loadStringTables(m.language))
    rml::logMessage(rml::LogType::Warning, "UI: string table missing for en");
  m.strings = m.uiStrings;
  m.host.strings = m.uiStrings.get();
  m.warmGlyphs();

  m.labelsDocument = m.context->LoadDocumentFromMemory(kLabelsDocument, "[document from memory]");
  if (m.labelsDocument) m.labelsDocument->Show(rml::FocusFlag::None);

  m.hudDocument = m.loadHudDocument();
  if (!m.hudDocument) {
    rml::logMessage(rml::LogType::Error, "UI: cannot load hud/hud.rml from %s", uiFolder.c_str());
    shutdown();
    return false;
  }
  if (!m.hudView.bind(m.hudDocument)) rml::logMessage(rml::LogType::Error, "UI: hud.rml is missing elements");
  m.hudDocument->AddEventListener("click", &m, false);

  if (m.pcLayout) {
    const DesktopKit* kit = desktopKit();
    if (fileOpens(uiFolder + "/pc/hud/hud_pc.rml"))
      m.pcHudDocument = m.context->LoadDocument("pc/hud/hud_pc.rml");
    if (m.pcHudDocument) {
      if (!m.pcHud && kit) m.pcHud = kit->createPcHud();
      if (m.pcHud && !m.pcHud->bind(m.pcHudDocument))
        rml::logMessage(rml::LogType::Error, "UI: pc/hud/hud_pc.rml is missing elements");
      m.pcHudDocument->AddEventListener("click", &m, false);
    } else {
      rml::logMessage(rml::LogType::Error, "UI: pc/hud/hud_pc.rml missing, the PC HUD is the empty skeleton");
      m.pcHudDocument = m.context->LoadDocumentFromMemory(kPcHudSkeleton, "hud_pc/hud_pc.rml");
    }
    if (m.pcHudDocument)
      m.pcHudDocument->Show(rml::FocusFlag::None);
    else
      rml::logMessage(rml::LogType::Error, "UI: the PC HUD did not load");
    m.hudDocument->Hide();
  } else {
    m.hudDocument->Show(rml::FocusFlag::Auto);
  }

  m.configureScreenLayer();

  if (m.pcLayout) {
    if (const DesktopKit* kit = desktopKit()) m.pcInputRouter = kit->createInputRouter(m);
    if (m.pcInputRouter) m.pcInputRouter->attach(m.context);
  }
  m.relayoutHud();
  m.relocalizeHud();
  m.refreshTouchHud();
  return true;
}

std::string UiSystem::Impl::pcScreenPath(const std::string& name) const {
  const std::string path = "pc/hud/scr_" + name + ".rml";
  return fileOpens(folder + "/" + path) ? path : std::string();
}

void UiSystem::Impl::configureScreenLayer() {
  ScreenLayerConfig config;
  config.context = context;
  config.texts = uiStrings.get();
  config.textInput = textInput;
  config.onAction = [this](const std::string& action, const std::string& arg) {
    if (facade) facade->queueScreenAction(action, arg);
  };
  config.setHudVisible = [this](bool show) { setHudVisible(show); };
  if (pcLayout) config.resolveDocumentPath = [this](const std::string& name) { return pcScreenPath(name); };
  config.pointerSelection = pcLayout;
  screenLayer.configure(config);
}

void UiSystem::Impl::uninstallInterfaces() {
  // The interfaces live in this object: none stays installed past it.
  if (rml::GetSystemInterface() == &systemInterface) rml::SetSystemInterface(nullptr);
  if (rml::GetFileInterface() == &fileInterface || rml::GetFileInterface() == fileInterfaceOverride)
    rml::SetFileInterface(nullptr);
  if (rml::GetRenderInterface() == &renderInterface) rml::SetRenderInterface(nullptr);
  rml::SetFontEngineInterface(nullptr);
}

void UiSystem::Impl::dropWindows() {
  // Presses and pinches point at roster windows: they end before the roster goes.
  cancelPointerState();
  // The documents go with the context when the engine was shut down first.
  rml::Context* live = host.context && rml::GetContext(contextName) == host.context ? host.context : nullptr;
  for (auto& window : roster)
    if (window->document && live) live->UnloadDocument(window->document);
  roster.clear();
  documentIndex.clear();
  overlay = nullptr;
  attached = false;
  game = nullptr;
  host.game = nullptr;
  menuOpen = false;
  channelListOpen = false;
}

void UiSystem::shutdown() {
  Impl& m = *impl_;
  Changelog::joinWorker();  // the change-log reader, when one ran
  // The data jobs' workers: the catalog job and a running skill tree load.
  m.catalogLoad.join();
  joinSkillTreeJob(m.host);
  if (!m.started) {
    // The screen state and windows attached without a started UI (tests
    // attach their own context) still go.
    m.screenLayer.reset();
    m.elements.clear();
    m.actions.clear();
    if (m.attached) {
      m.host.confirmQueue.clear();
      m.dropWindows();
    }
    return;
  }
  if (m.hudDocument) m.hudDocument->RemoveEventListener("click", &m, false);
  if (m.pcHudDocument) m.pcHudDocument->RemoveEventListener("click", &m, false);

  // Text entry: a half-typed chat line is offered to the chat window, which
  // keeps the keyboard up for the next attach when it takes it.
  m.hideTextInputPending = false;
  if (m.textInput) {
    Window* chat = m.findWindow(WindowId::Chat);
    ChatInputState saved;
    if (chat && chat->saveInputState(saved) && saved.valid)
      m.hideTextInputPending = true;
    else
      m.textInput->hide();
  }

  // The screen layer forgets its documents (the context unloads them) and
  // runs unconfigured until the next start.
  m.screenLayer.reset();
  m.screenLayer.configure({});
  m.elements.clear();
  m.actions.clear();

  m.hudDocument = nullptr;
  m.pcHudDocument = nullptr;
  if (m.pcHud) m.pcHud->reset();
  m.pcInputRouter.reset();

  m.labelsDocument = nullptr;
  m.hideUiDocument = nullptr;
  m.warmupDocument = nullptr;
  m.warmHudScale = m.warmMinimapScale = -1;
  m.host.confirmQueue.clear();

  m.dropWindows();

  m.i18nCache.clear();
  m.hudView.reset();
  m.uiHidden = false;
  m.logoOwned = false;
  m.hideHintDeadlineMs = 0;
  m.tap = TwoFingerTapState{};

  if (gUiOwner.load() == &m) {
    rml::Shutdown();
    m.uninstallInterfaces();
  }
  m.context = nullptr;
  m.host.context = nullptr;
  m.started = false;
  m.releaseIconAtlases();
  for (const auto& [name, texture] : m.screenImageNames) m.renderInterface.releaseNamedTexture(texture);
  m.screenImageNames.clear();
  for (const auto& retired : m.doll.retired) gfx::destroy(gfx::TextureHandle{retired.first});
  m.doll.retired.clear();
  m.renderInterface.shutdown();
  if (ClassicTexturePack::current == m.classicPack.get()) ClassicTexturePack::current = nullptr;
  m.classicPack.reset();
  m.fontBuffers.clear();
  // The fallback faces named here lie in this UI's folder.
  fontfallback::setCjkFallbackPath("");
  fontfallback::setArabicFallbackPath("");
  m.releaseOwner();
}

UiSystem::Impl::~Impl() {
  // Process-wide slots that still point into this object.
  if (fieldTileTable == &minimapTiles) fieldTileTable = nullptr;
  if (currentHudArtPack == &hudArt) currentHudArtPack = nullptr;
  if (currentSkinPack == &skin) currentSkinPack = nullptr;
  if (currentLayoutTable == &layouts) currentLayoutTable = nullptr;
  if (classicPack && ClassicTexturePack::current == classicPack.get()) ClassicTexturePack::current = nullptr;
  releaseOwner();
}

void UiSystem::Impl::ProcessEvent(rml::Event& event) {
  // A click on the HUD: the nearest data-action word goes to the desktop
  // HUD's verbs or else to the game side, then the HUD view applies its own part of it (minimap zoom, page, tracker,
  // target words).
  if (event.GetType() != "click") return;
  for (rml::Element* e = event.GetTargetElement(); e; e = e->GetParentNode()) {
    const std::string* word = e->findAttribute("data-action");
    if (!word) continue;
    if (word->empty()) return;
    // The desktop HUD's own verbs first; the rest is the game side's.
    if (pcLayout && hudVerb(*word)) return;
    if (hooks.hudButton) hooks.hudButton(*word);
    if (facade) facade->hudViewAction(*word);
    return;
  }
}

bool UiSystem::started() const {
  return impl_->started;
}

}  // namespace vantrel::ui
