#include "ui/src/system/ui_system.h"

#include <algorithm>

#include "game/data/catalog.h"
#include "game/data/packs.h"
#include "game/state/game_state.h"
#include "rml/core.h"
#include "rml/log.h"
#include "ui/src/framework/item_names.h"
#include "ui/src/framework/rml_utils.h"
#include "ui/src/system/ui_system_impl.h"

namespace vantrel::ui {

namespace {

constexpr size_t kNoticesKept = 32;

std::atomic<UiSystem::FocusTraceSink> gFocusTraceSink{nullptr};

}  // namespace

UiSystem::Impl::Impl() {
  host.settings = &settings;
  host.language = language;
}

void UiSystem::Impl::fillHost(rml::Context* context) {
  host.context = context;
  contextName = context ? context->GetName() : std::string();
  host.strings = strings.get();
  host.game = game;
  host.flows = flows;
  host.catalog = game ? game->catalog : nullptr;
  host.settings = &settings;
  host.uiHooks = &hooks;
  host.language = language;
  host.metrics.scale = dpScale();
  host.metrics.width = surfaceWidthDp();
  host.metrics.height = surfaceHeightDp();
  host.metrics.insetLeft = insets[0] / dpScale();
  host.metrics.insetTop = insets[1] / dpScale();
  host.metrics.safeWidth = std::max(0.0f, float(width) - insets[0] - insets[2]) / dpScale();
  host.metrics.safeHeight = std::max(0.0f, float(height) - insets[1] - insets[3]) / dpScale();
  host.metrics.desktop = pcLayout;

  // No named textures exist before the UI start-up builds its render
  // interface: the image services answer "not made".
  host.ensureImage = [](const std::string&, const std::string&) { return false; };
  host.setUiHidden = [this](bool hidden) { hideRequest = hidden ? 1 : -1; };
  host.openWindow = [this](WindowId id) { openWindow(id); };
  host.closeWindow = [this](WindowId id) { closeWindow(id); };
  host.toggleWindow = [this](WindowId id) { toggleWindow(id); };
  host.isWindowOpen = [this](WindowId id) {
    const Window* window = findWindow(id);
    return window && window->isOpen();
  };
  host.systemNotice = [this](const std::string& text) {
    notices.push_back(text);
    if (notices.size() > kNoticesKept) notices.erase(notices.begin());
  };
  host.setDynamicImage = [](const std::string&, int, int, const unsigned char*) {};
  host.setLanguage = [this](const std::string& code) {
    language = code;
    host.language = code;
  };
  host.raiseWindow = [this](WindowId id) { bringToFront(id); };
  host.useInventoryItem = [this](int slot) {
    Window* bag = findWindow(WindowId::Bag);
    return bag && bag->useItem(slot);
  };
  host.windowScale = [this](WindowId id) { return placements[uint8_t(id)].scale; };
  host.windowRect = [this](WindowId id, float& x, float& y, float& w, float& h) {
    const Window* window = findWindow(id);
    Bounds r;
    if (!window || !window->isOpen() || !windowRect(window, r) || !(r.w > 0)) return false;
    const float u = dpScale();
    x = r.x / u, y = r.y / u, w = r.w / u, h = r.h / u;
    return true;
  };
  host.windowCommand = [this](const std::string& verb) { windowCommand(verb); };
  host.hideUi = [this] { hideRequest = 1; };
  host.askConfirm = [this](const std::string& text, std::function<void(bool)> answer) {
    ui::askConfirm(host, text, std::move(answer));
  };
  host.askConfirmAlways = [this](const std::string& text, std::function<void(bool)> answer) {
    ui::askConfirmAlways(host, text, std::move(answer));
  };
}

void UiSystem::Impl::addWindow(std::unique_ptr<Window> window) {
  Window* added = window.get();
  roster.push_back(std::move(window));
  if (added->id == WindowId::Overlay) overlay = static_cast<Overlay*>(added);
  if (!added->ensureLoaded()) {
    rml::logMessage(rml::LogType::Warning, "UI: cannot load a game window document");
    return;
  }
  documentIndex[added->document] = added;
}

UiSystem::UiSystem() : impl_(std::make_unique<Impl>()) {}

UiSystem::~UiSystem() = default;

void UiSystem::shutdown() {
  Impl& m = *impl_;
  m.screen.clear();
  m.screensMode = false;
  m.host.confirmQueue.clear();
  // The documents go with the context when the engine was shut down first.
  rml::Context* context =
      m.host.context && rml::GetContext(m.contextName) == m.host.context ? m.host.context : nullptr;
  for (auto& window : m.roster)
    if (window->document && context) context->UnloadDocument(window->document);
  m.roster.clear();
  m.documentIndex.clear();
  m.overlay = nullptr;
  m.attached = false;
  m.menuOpen = false;
  m.channelListOpen = false;
}

void UiSystem::setViewport(int width, int height, float insetLeft, float insetTop, float insetRight,
                           float insetBottom, float scale) {
  impl_->width = width;
  impl_->height = height;
  impl_->insets[0] = insetLeft;
  impl_->insets[1] = insetTop;
  impl_->insets[2] = insetRight;
  impl_->insets[3] = insetBottom;
  impl_->scale = scale;
}

bool UiSystem::typeCharacter(uint32_t) {
  return false;
}

bool UiSystem::showScreen(const std::string& name) {
  if (name.empty()) return false;
  impl_->screen = name;
  impl_->screensMode = true;
  return true;
}

void UiSystem::hideScreen() {
  impl_->screen.clear();
  impl_->screensMode = false;
}

const std::string& UiSystem::currentScreen() const {
  return impl_->screen;
}

bool UiSystem::screensMode() const {
  return impl_->screensMode;
}

void UiSystem::requestScreensMode(bool on) {
  impl_->screensMode = on;
}

void UiSystem::setPcMode(bool desktop) {
  if (!impl_->attached) impl_->pcLayout = desktop;
}

void UiSystem::setFlows(game::FlowModels* flows) {
  impl_->flows = flows;
  impl_->host.flows = flows;
}

void UiSystem::setHooks(UiHooks&& hooks) {
  impl_->hooks = std::move(hooks);
}

bool UiSystem::openWindow(WindowId id) {
  if (!impl_->attached) return false;
  impl_->openWindow(id);
  const Window* window = impl_->findWindow(id);
  return window && window->isOpen();
}

bool UiSystem::isOpen(WindowId id) const {
  const Window* window = impl_->findWindow(id);
  return window && window->isOpen();
}

void UiSystem::closeWindow(WindowId id) {
  impl_->closeWindow(id);
}

bool UiSystem::closeTopWindow() {
  return impl_->closeTopmostWindow();
}

void UiSystem::closeBuffOrbit() {
  impl_->closeBuffOrbit();
}

bool UiSystem::overlayMenuOpen() const {
  return impl_->overlay ? impl_->overlay->menuOpen : impl_->menuOpen;
}

void UiSystem::showMenu(bool open) {
  if (impl_->overlay)
    impl_->overlay->openMenu(open);
  else
    impl_->menuOpen = open;
}

std::string UiSystem::itemNameByCode(const std::string& code) const {
  const Impl& m = *impl_;
  const game::GameCatalog* catalog = m.game ? m.game->catalog : nullptr;
  if (!m.attached || !catalog) return code;
  auto named = [&](const SpecialItemName& row) {
    std::string name = m.strings ? std::string(m.strings->lookup(row.key, row.key)) : std::string(row.key);
    return name.empty() || name == row.key ? std::string(row.english) : name;
  };
  if (const unsigned amount = veskCardAmount(code)) return replaceN(named(kVeskCardName), int(amount));
  for (const SpecialItemName* row : {&kDimensionResetName, &kCharacterRenameName, &kGuildRenameName})
    if (code == row->code) return named(*row);
  for (const SpecialItemName& row : kUnlimitedNames)
    if (code == row.code) return named(row);
  if (code == kSkillResetName.code) return named(kSkillResetName);
  for (const SpecialItemName& row : kLaterNames)
    if (code == row.code) return named(row);
  const std::optional<game::ItemInfo> item = catalog->itemByCodeName(code);
  if (item && item->nameIndex != 0xFFFFFFFFu && m.host.names) {
    const std::string_view name = m.host.names->text(item->nameIndex);
    if (!name.empty()) return std::string(name);
  }
  return code;
}

vantrel::game::SettingsStore& UiSystem::settingsStore() {
  return impl_->settings;
}

const std::string& UiSystem::language() const {
  return impl_->language;
}

float UiSystem::uiScale() const {
  return impl_->scale;
}

std::string UiSystem::text(const std::string& key, const std::vector<std::string>& args) const {
  std::string text = impl_->strings ? std::string(impl_->strings->lookup(key, key)) : key;
  if (!args.empty()) text = game::formatText(text, args);
  return text;
}

void UiSystem::systemNotice(const std::string& text) {
  auto& notices = impl_->notices;
  notices.push_back(text);
  if (notices.size() > kNoticesKept) notices.erase(notices.begin());
}

const std::vector<std::string>& UiSystem::notices() const {
  return impl_->notices;
}

void UiSystem::renderToView(int) {}

void UiSystem::setFocusTraceSink(FocusTraceSink sink) {
  gFocusTraceSink.store(sink);
}

UiSystem::FocusTraceSink UiSystem::focusTraceSink() {
  return gFocusTraceSink.load();
}

#if VANTREL_TEST_HOOKS
void UiSystem::attachWindowsForTest(rml::Context* context, game::GameState* game,
                                    std::vector<std::unique_ptr<Window>> windows) {
  Impl& m = *impl_;
  m.host.confirmQueue.clear();
  m.roster.clear();
  m.documentIndex.clear();
  m.overlay = nullptr;
  m.game = game;
  m.fillHost(context);
  for (auto& window : windows) m.addWindow(std::move(window));
  m.attached = true;
}
#endif

}  // namespace vantrel::ui
