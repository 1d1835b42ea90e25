#include "ui/src/system/ui_system.h"

#include <algorithm>
#include <map>
#include <utility>

#include "game/model/character/skill_tree.h"
#include "ui/src/hud/hud_data.h"

namespace vantrel::ui {

namespace {

constexpr size_t kNoticesKept = 32;

std::atomic<UiSystem::FocusTraceSink> gFocusTraceSink{nullptr};

}  // namespace

struct UiSystem::Impl {
  int width = 0;
  int height = 0;
  float insets[4] = {0, 0, 0, 0};
  float scale = 1.0f;
  std::string screen;
  bool screensMode = false;
  std::vector<WindowId> openWindows;  // in the order they were opened
  bool menuOpen = false;
  vantrel::game::SettingsStore settings;
  std::string language = "en";
  std::vector<std::string> notices;
  HudData hud;
  uint32_t hudUpdates = 0;
  HudLayout hudLayout;
  std::shared_ptr<const vantrel::game::SkillTree> skillTree;
  std::map<int, std::pair<std::string, std::string>> actionTexts;
};

void UiSystem::setHudData(const HudData& data) {
  impl_->hud = data;
  ++impl_->hudUpdates;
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
  return impl_->skillTree.get();
}
void UiSystem::setSkillTree(std::shared_ptr<const vantrel::game::SkillTree> tree) {
  impl_->skillTree = std::move(tree);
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

UiSystem::UiSystem() : impl_(std::make_unique<Impl>()) {}

UiSystem::~UiSystem() = default;

void UiSystem::shutdown() {
  impl_->screen.clear();
  impl_->screensMode = false;
  impl_->openWindows.clear();
  impl_->menuOpen = false;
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
