#include "ui/src/system/ui_system.h"

#include <algorithm>
#include <deque>
#include <filesystem>
#include <map>
#include <set>
#include <utility>

#include "core/log.h"
#include "core/text.h"
#include "game/data/catalog.h"
#include "game/data/packs.h"
#include "game/model/character/skill_tree.h"
#include "game/state/game_state.h"
#include "rml/core.h"
#include "rml/log.h"
#include "ui/src/framework/item_names.h"
#include "ui/src/framework/rml_utils.h"
#include "ui/src/system/ui_system_impl.h"

namespace vantrel::ui {

namespace {

constexpr size_t kNoticesKept = 32;
constexpr size_t kScreenActionsKept = 64;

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
    if (overlay) overlay->systemNotice(text);
  };
  host.setDynamicImage = [this](const std::string& name, int w, int h, std::span<const uint8_t> rgba) {
    return setDynamicImage(name, w, h, rgba);
  };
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

bool UiSystem::hudViewAction(std::string_view word) {
  HudView& view = impl_->hudView;
  if (word == "mm-zoom-in") {
    view.zoomMinimap(2);
  } else if (word == "mm-zoom-out") {
    view.zoomMinimap(0.5f);
  } else if (word == "page") {
    view.pageSwitched();
  } else if (word == "unique") {
    view.toggleUniqueTracker();
    impl_->saveUniqueTrackerPlacement();
  } else if (word.starts_with("target:")) {
    view.targetWord(word.substr(7));
  } else if (word.starts_with("state:")) {
    const PrefixInt n = parseIntPrefix(word.substr(6));
    if (n.found) impl_->toggleStateTip(n.value);
  } else {
    return false;
  }
  return true;
}

std::array<float, 2> UiSystem::hudTargetAnchor() const {
  return impl_->hudAnchor;
}

const HudData& UiSystem::hudData() const {
  return impl_->hud;
}
uint32_t UiSystem::hudUpdates() const {
  return impl_->hudUpdates;
}
const HudLayout& UiSystem::hudLayout() const {
  return impl_->hudLayout;
}
void UiSystem::setHudLayout(const HudLayout& layout) {
  impl_->hudLayout = layout;
}
const vantrel::game::SkillTree* UiSystem::skillTree() const {
  return impl_->host.skillTree.get();  // set here, or taken from the skill tree job
}
void UiSystem::setSkillTree(std::shared_ptr<const vantrel::game::SkillTree> tree) {
  impl_->skillTree = std::move(tree);
  impl_->host.skillTree = impl_->skillTree;  // the tooltips read it through the host
}

bool UiSystem::actionTexts(int action, std::string& first, std::string& second) const {
  auto it = impl_->actionTexts.find(action);
  if (it == impl_->actionTexts.end()) return false;
  first = it->second.first;
  second = it->second.second;
  return true;
}

void UiSystem::setActionText(int action, std::string first, std::string second) {
  impl_->actionTexts[action] = {std::move(first), std::move(second)};
}

std::string UiSystem::translate(const std::string& sentence) const {
  return impl_->strings ? std::string(impl_->strings->lookup(sentence, sentence)) : sentence;
}

UiSystem::UiSystem() : impl_(new Impl()) {
  impl_->facade = this;
}

UiSystem::~UiSystem() {
  shutdown();
}

void UiSystem::setDesktopLayout(bool desktop) {
  setPcMode(desktop);
}

bool UiSystem::isPc() const {
  return impl_->pcLayout;
}

void UiSystem::setTextInput(TextInput* input) {
  Impl& m = *impl_;
  m.trackedInput.setPlatform(input);
  TextInput* wrapper = input ? &m.trackedInput : nullptr;
  m.textInput = wrapper;
  m.host.textInput = wrapper;
  m.screenLayer.setTextInput(wrapper);
  m.trackedInput.setOnShow([&m] { m.desktopBlurHook(); });
}

TextInput* UiSystem::textInput() const {
  return impl_->textInput;
}

void UiSystem::setImagePicker(ImagePicker* picker) {
  impl_->imagePicker = picker;
  impl_->host.imagePicker = picker;
}

ImagePicker* UiSystem::imagePicker() const {
  return impl_->imagePicker;
}

void UiSystem::setLabelDiagnosticsLogger(std::function<void(const std::string&)> logger) {
  impl_->labelLogger = std::move(logger);
}

void UiSystem::setLabelDiagnostics(std::function<void(const std::string&)> callback) {
  impl_->labelLogger = std::move(callback);
}

void UiSystem::setWingModelCheck(std::function<bool(const std::string&)> check) {
  impl_->host.wingModelCheck = check;
  impl_->wingQuery = std::move(check);
}

void UiSystem::setEntityNameResolver(std::function<bool(unsigned, std::string&, int&)> resolver) {
  impl_->host.entityNameResolver = resolver;
  impl_->refLabelQuery = std::move(resolver);
}

void UiSystem::logLabelDiagnostics(const std::string& line) const {
  if (impl_->labelLogger) impl_->labelLogger(line);
}

void UiSystem::setWingItemQuery(std::function<bool(const std::string&)> query) {
  impl_->wingQuery = std::move(query);
}

void UiSystem::setRefLabelQuery(std::function<bool(uint32_t, std::string&, int&)> query) {
  impl_->refLabelQuery = std::move(query);
}

bool UiSystem::isWingItem(const std::string& code) const {
  return impl_->wingQuery && impl_->wingQuery(code);
}

bool UiSystem::refLabel(uint32_t id, std::string& name, int& level) const {
  return impl_->refLabelQuery && impl_->refLabelQuery(id, name, level);
}

void UiSystem::setHooks(UiHooks&& hooks) {
  impl_->hooks = std::move(hooks);
}

const UiHooks& UiSystem::hooks() const {
  return impl_->hooks;
}

void UiSystem::markTargetChanged() {
  ++impl_->targetChanges;
}

uint32_t UiSystem::targetChangeCount() const {
  return impl_->targetChanges;
}

bool UiSystem::typeCharacter(uint32_t) {
  return false;
}

bool UiSystem::showScreen(const std::string& name) {
  Impl& m = *impl_;
  if (!m.started || !m.context) return false;
  const std::string before = m.screenLayer.currentName();
  const bool shown = m.screenLayer.show(name);
  if (m.screenLayer.currentName() != before) m.elements.clear();
  return shown;
}

void UiSystem::hideScreen() {
  impl_->screenLayer.hide();
  impl_->elements.clear();
  impl_->actions.clear();
}

void UiSystem::screenSetText(const std::string& id, const std::string& text) {
  Impl& m = *impl_;
  if (!m.screenShown()) return;
  m.elements[id].text = text;
  m.screenLayer.setText(id, text);
}

void UiSystem::screenSetRml(const std::string& id, const std::string& rml) {
  Impl& m = *impl_;
  if (!m.screenShown()) return;
  m.elements[id].text = rml;
  m.screenLayer.setRml(id, rml);
}

void UiSystem::screenSetVisible(const std::string& id, bool visible) {
  Impl& m = *impl_;
  if (!m.screenShown()) return;
  m.elements[id].visible = visible;
  m.screenLayer.setVisible(id, visible);
}

void UiSystem::screenSetClass(const std::string& id, const std::string& className, bool on) {
  impl_->screenLayer.setClass(id, className, on);
}

void UiSystem::screenSetProperty(const std::string& id, const std::string& name, const std::string& value) {
  Impl& m = *impl_;
  if (!m.screenShown()) return;
  m.elements[id].properties[name] = value;
  m.screenLayer.setProperty(id, name, value);
}

void UiSystem::screenSetAttribute(const std::string& id, const std::string& name, const std::string& value) {
  Impl& m = *impl_;
  if (!m.screenShown()) return;
  m.elements[id].attributes[name] = value;
  m.screenLayer.setAttribute(id, name, value);
}

bool UiSystem::screenIsHovered(const std::string& id) const {
  return impl_->screenLayer.isHovered(id);
}

bool UiSystem::screenElementSize(const std::string& id, float& width, float& height) const {
  return impl_->screenLayer.elementSize(id, width, height);
}

void UiSystem::unloadHiddenScreens() {
  impl_->screenLayer.unloadHiddenDocuments();
}

std::string UiSystem::screenFieldText(const std::string& field) const {
  return impl_->screenLayer.fieldText(field);
}

void UiSystem::screenSetFieldText(const std::string& field, const std::string& text) {
  impl_->screenLayer.setFieldText(field, text);
}

void UiSystem::focusScreenField(const std::string& field) {
  impl_->screenLayer.focusField(field);
}

std::string UiSystem::screenText(const std::string& id) const {
  auto it = impl_->elements.find(id);
  return it == impl_->elements.end() ? std::string() : it->second.text;
}

bool UiSystem::screenVisible(const std::string& id) const {
  auto it = impl_->elements.find(id);
  return it == impl_->elements.end() || it->second.visible;
}

std::string UiSystem::screenProperty(const std::string& id, const std::string& name) const {
  auto it = impl_->elements.find(id);
  if (it == impl_->elements.end()) return {};
  auto p = it->second.properties.find(name);
  return p == it->second.properties.end() ? std::string() : p->second;
}

std::string UiSystem::screenAttribute(const std::string& id, const std::string& name) const {
  auto it = impl_->elements.find(id);
  if (it == impl_->elements.end()) return {};
  auto a = it->second.attributes.find(name);
  return a == it->second.attributes.end() ? std::string() : a->second;
}

void UiSystem::queueScreenAction(const std::string& action, const std::string& argument) {
  if (!impl_->screenShown()) return;
  impl_->actions.emplace_back(action, argument);
  if (impl_->actions.size() > kScreenActionsKept) impl_->actions.pop_front();
}

bool UiSystem::zuvScreenAction(std::string& action, std::string& argument) {
  if (impl_->actions.empty()) return false;
  action = std::move(impl_->actions.front().first);
  argument = std::move(impl_->actions.front().second);
  impl_->actions.pop_front();
  return true;
}

void UiSystem::layoutPair(float& width, float& height) const {
  const float scale = impl_->dpScale();
  width = static_cast<float>(impl_->width) / scale;
  height = static_cast<float>(impl_->height) / scale;
}

bool UiSystem::ensureImageTexture(const std::string& name, const std::string& path) {
  if (name.empty() || impl_->folder.empty()) return false;
  if (impl_->textures.count(name)) return true;
  std::error_code ec;
  if (!std::filesystem::is_regular_file(std::filesystem::path(impl_->folder) / path, ec)) return false;
  impl_->textures.insert(name);
  return true;
}

void UiSystem::releaseTexture(const std::string& name) {
  impl_->textures.erase(name);
  impl_->renderInterface.releaseNamedTexture(name);
}

bool UiSystem::hasTexture(const std::string& name) const {
  return impl_->textures.count(name) != 0;
}

const std::string& UiSystem::currentScreen() const {
  return impl_->screenLayer.currentName();
}

void UiSystem::setPcMode(bool desktop) {
  if (!impl_->started && !impl_->attached) impl_->pcLayout = desktop;
}

void UiSystem::setFlows(game::FlowModels* flows) {
  impl_->flows = flows;
  impl_->host.flows = flows;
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

void UiSystem::showRegionView(const std::string& name, const std::string& explanation,
                              const std::string& level) {
  if (impl_->overlay) impl_->overlay->showRegionView(name, explanation, level);
}

void UiSystem::setBuffOrbitAnchor(float x, float y, bool onScreen, bool targetKnown, bool targetFlag,
                                  float distance, bool rangeFlag) {
  BuffOrbitRecord& orbit = impl_->host.buffOrbit;
  if (!orbit.active) return;
  orbit.anchorX = x;
  orbit.anchorY = y;
  orbit.onScreen = onScreen;
  orbit.targetKnown = targetKnown;
  orbit.targetFlags[0] = targetFlag;
  orbit.targetFlags[1] = rangeFlag;
  orbit.distance = distance;
}

bool UiSystem::pcTextInput(uint32_t codepoint) {
  return impl_->pcLayout && impl_->pcInputRouter && impl_->pcInputRouter->textInput(codepoint);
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

std::string UiSystem::text(const std::string& key, const std::vector<std::string>& args) const {
  std::string text = impl_->strings ? std::string(impl_->strings->lookup(key, key)) : key;
  if (!args.empty()) text = game::formatText(text, args);
  return text;
}

void UiSystem::ask(const std::string& text, std::function<void(bool)> answer) {
  askConfirm(impl_->host, text, std::move(answer));
}

void UiSystem::setUpdateNoteText(const std::string& text) {
  impl_->updateNote = text;
}

void UiSystem::dumpScreen() {
  impl_->screenLayer.dumpTree();
}

const std::string& UiSystem::updateNoteText() const {
  return impl_->updateNote;
}

void UiSystem::systemNotice(const std::string& text) {
  auto& notices = impl_->notices;
  notices.push_back(text);
  if (notices.size() > kNoticesKept) notices.erase(notices.begin());
  if (impl_->overlay) impl_->overlay->systemNotice(text);
}

const std::vector<std::string>& UiSystem::notices() const {
  return impl_->notices;
}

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
