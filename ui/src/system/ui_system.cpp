#include "ui/src/system/ui_system.h"

#include <algorithm>
#include <deque>
#include <filesystem>
#include <map>
#include <set>
#include <utility>

namespace vantrel::ui {

namespace {

constexpr size_t kNoticesKept = 32;

std::atomic<UiSystem::FocusTraceSink> gFocusTraceSink{nullptr};

}  // namespace

// The state the scene set on one element of the current page.
struct ScreenElement {
  std::string text;
  bool visible = true;
  std::map<std::string, std::string> properties;
  std::map<std::string, std::string> attributes;
};

struct UiSystem::Impl {
  int width = 0;
  int height = 0;
  float insets[4] = {0, 0, 0, 0};
  float scale = 1.0f;
  std::string folder;
  bool desktop = false;
  std::string screen;
  bool screensMode = false;
  std::map<std::string, ScreenElement> elements;
  std::deque<std::pair<std::string, std::string>> actions;
  std::set<std::string> textures;
  TextInput* textInput = nullptr;
  ImagePicker* imagePicker = nullptr;
  std::function<void(const std::string&)> labelLogger;
  std::function<bool(const std::string&)> wingQuery;
  std::function<bool(uint32_t, std::string&, int&)> refLabelQuery;
  UiHooks hooks;
  uint32_t targetChanges = 0;
  std::vector<WindowId> openWindows;  // in the order they were opened
  bool menuOpen = false;
  vantrel::game::SettingsStore settings;
  std::string language = "en";
  std::vector<std::string> notices;
};

UiSystem::UiSystem() : impl_(std::make_unique<Impl>()) {}

UiSystem::~UiSystem() = default;

bool UiSystem::init(const std::string& uiFolder, int width, int height, float insetLeft, float insetTop,
                    float insetRight, float insetBottom) {
  std::error_code ec;
  if (uiFolder.empty() || !std::filesystem::is_directory(uiFolder, ec)) return false;
  impl_->folder = uiFolder;
  impl_->settings.load(std::filesystem::path(uiFolder) / ".." / "settings.cfg");
  setViewport(width, height, insetLeft, insetTop, insetRight, insetBottom, impl_->scale);
  return true;
}

void UiSystem::shutdown() {
  impl_->screen.clear();
  impl_->screensMode = false;
  impl_->elements.clear();
  impl_->actions.clear();
  impl_->textures.clear();
  impl_->openWindows.clear();
  impl_->menuOpen = false;
}

void UiSystem::setDesktopLayout(bool desktop) {
  impl_->desktop = desktop;
}

bool UiSystem::isPc() const {
  return impl_->desktop;
}

void UiSystem::setDpRatio(float ratio) {
  if (ratio > 0.0f) impl_->scale = ratio;
}

void UiSystem::setLanguage(const std::string& language) {
  impl_->language = language.empty() ? "en" : language;
}

void UiSystem::setTextInput(TextInput* input) {
  impl_->textInput = input;
}

TextInput* UiSystem::textInput() const {
  return impl_->textInput;
}

void UiSystem::setImagePicker(ImagePicker* picker) {
  impl_->imagePicker = picker;
}

ImagePicker* UiSystem::imagePicker() const {
  return impl_->imagePicker;
}

void UiSystem::setLabelDiagnosticsLogger(std::function<void(const std::string&)> logger) {
  impl_->labelLogger = std::move(logger);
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
  impl_->elements.clear();
  impl_->actions.clear();
  return true;
}

void UiSystem::hideScreen() {
  impl_->screen.clear();
  impl_->screensMode = false;
  impl_->elements.clear();
  impl_->actions.clear();
}

void UiSystem::screenSetText(const std::string& id, const std::string& text) {
  if (!impl_->screen.empty()) impl_->elements[id].text = text;
}

void UiSystem::screenSetVisible(const std::string& id, bool visible) {
  if (!impl_->screen.empty()) impl_->elements[id].visible = visible;
}

void UiSystem::screenSetProperty(const std::string& id, const std::string& name, const std::string& value) {
  if (!impl_->screen.empty()) impl_->elements[id].properties[name] = value;
}

void UiSystem::screenSetAttribute(const std::string& id, const std::string& name, const std::string& value) {
  if (!impl_->screen.empty()) impl_->elements[id].attributes[name] = value;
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
  if (!impl_->screen.empty()) impl_->actions.emplace_back(action, argument);
}

bool UiSystem::zuvScreenAction(std::string& action, std::string& argument) {
  if (impl_->actions.empty()) return false;
  action = std::move(impl_->actions.front().first);
  argument = std::move(impl_->actions.front().second);
  impl_->actions.pop_front();
  return true;
}

void UiSystem::layoutPair(float& width, float& height) const {
  const float scale = impl_->scale > 0.0f ? impl_->scale : 1.0f;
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
}

bool UiSystem::hasTexture(const std::string& name) const {
  return impl_->textures.count(name) != 0;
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

bool UiSystem::openWindow(WindowId id) {
  auto& open = impl_->openWindows;
  open.erase(std::remove(open.begin(), open.end(), id), open.end());
  open.push_back(id);
  return true;
}

bool UiSystem::isOpen(WindowId id) const {
  const auto& open = impl_->openWindows;
  return std::find(open.begin(), open.end(), id) != open.end();
}

void UiSystem::closeWindow(WindowId id) {
  auto& open = impl_->openWindows;
  open.erase(std::remove(open.begin(), open.end(), id), open.end());
}

bool UiSystem::closeTopWindow() {
  if (impl_->openWindows.empty()) return false;
  impl_->openWindows.pop_back();
  return true;
}

bool UiSystem::overlayMenuOpen() const {
  return impl_->menuOpen;
}

void UiSystem::showMenu(bool open) {
  impl_->menuOpen = open;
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

std::string UiSystem::text(const std::string& key, const std::vector<std::string>&) const {
  return key;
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

}  // namespace vantrel::ui
