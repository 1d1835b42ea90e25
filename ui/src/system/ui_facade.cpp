// Facade operations whose whole body lives here.
#include <algorithm>

#include "game/items/item_tips.h"
#include "ui/src/hud/icon_atlas_cache.h"
#include "ui/src/integration/payload_decoding.h"
#include "ui/src/system/ui_system_impl.h"
#include "ui/src/windows/action_catalog.h"

namespace vantrel::ui {

namespace {
constexpr int kScreenLogLinesPerScreen = 40;
constexpr double kTargetCardRecountMs = 250;
}  // namespace

bool decodeScreenImage(std::string_view base64, int& width, int& height, std::vector<uint8_t>& pixels) {
  std::vector<uint8_t> bytes;
  if (!base64Decode(base64, bytes) || bytes.empty()) return false;
  return decodeImage(bytes.data(), bytes.size(), width, height, pixels);
}

std::string veskCardCodeName(int amount) {
  return "ITEM_CUSTOM_VESK_CARD_" + std::to_string(amount);
}

void UiSystem::setJobSuitChange(const game::JobSuitChange* change) {
  impl_->jobSuit = change;
}

void UiSystem::setScreenLogHook(std::function<void(const std::string&)> hook) {
  impl_->screenLogHook = std::move(hook);
}

void UiSystem::Impl::screenLog(const std::string& line) {
  if (!screenLogHook) return;
  // The budget starts again whenever the screen differs from the one last logged.
  const std::string& screen = screenLayer.currentName();
  if (screen != screenLogScreen) {
    screenLogScreen = screen;
    screenLogBudget = kScreenLogLinesPerScreen;
  }
  if (screenLogBudget <= 0) return;
  --screenLogBudget;
  screenLogHook("screen '" + screen + "' " + line);
}

void UiSystem::setDollTexture(uint16_t handle, int width, int height) {
  DollTextureRecord& doll = impl_->doll;
  if (doll.handle != 0xFFFF && doll.handle != handle)
    doll.retired.emplace_back(doll.handle, impl_->renderInterface.frameNumber());
  doll.handle = handle;
  doll.width = handle == 0xFFFF ? 0 : width;
  doll.height = handle == 0xFFFF ? 0 : height;
}

const UiTouchStats& UiSystem::touchStats() const {
  return impl_->touchStats;
}

int UiSystem::inputCount() const {
  return impl_->inputCount;
}

float UiSystem::keyboardTop() const {
  return impl_->lastKeyboardTop;
}

UiMemoryStats UiSystem::memoryStats() const {
  const Impl& m = *impl_;
  UiMemoryStats stats;
  const UiRenderStats& render = m.renderInterface.stats();
  stats.drawCalls = render.drawCalls;
  stats.vertices = render.vertices;
  stats.geometries = render.liveGeometries;
  stats.textures = render.liveTextures;
  stats.textureBytes = int64_t(render.textureBytes);
  stats.warmupCodepoints = m.warmCodepoints;
  stats.warmupMs = m.warmMs;
  stats.updateMs = m.updateMs;
  stats.hudPhaseMs = m.hudPhaseMs;
  stats.scissorSkipped = render.culled;
  if (const IconAtlasCache* atlas = m.iconAtlas.enabled() ? &m.iconAtlas : nullptr) {
    const IconAtlasStats icons = atlas->stats();
    stats.atlasCells = int(icons.cells);
    stats.atlasCellsUsed = int(icons.occupied);
    stats.atlasUploads = int(icons.uploads);
    stats.atlasEvictions = int(icons.evictions);
    const int64_t cell = atlas->pack() && atlas->pack()->iconSize() > 0 ? atlas->pack()->iconSize()
                                                                        : IconAtlasCache::kDefaultIconSize;
    stats.atlasArea = int64_t(atlas->columns()) * cell * int64_t(atlas->rows()) * cell;
  }
  return stats;
}

void UiSystem::resetWindowPlacements() {
  Impl& m = *impl_;
  for (auto& window : m.roster)
    if (window->document &&
        (window->isOpen() || window->id == WindowId::Chat || window->id == WindowId::Overlay))
      window->layout();
  for (auto& window : m.roster) {
    if (!window->document || !window->isOpen()) continue;
    WindowPlacement& place = m.placements[uint8_t(window->id)];
    place.placed = false;
    place.openFrames = 0;
    if (m.pcLayout && !place.saved) {
      place.userPlaced = false;
      place.offsetX = place.offsetY = 0;
    }
    window->refresh(true);
  }
}

bool UiSystem::useInventoryItem(int slot) {
  Window* bag = impl_->findWindow(WindowId::Bag);
  return bag && bag->useItem(slot);
}

std::string UiSystem::gameText(std::string_view text) const {
  const game::StringTable* table = impl_->host.gameTexts;
  if (table && !text.empty()) {
    const std::string_view found = table->find(text);
    if (!found.empty()) return std::string(found);
  }
  return std::string(text);
}

int UiSystem::targetCardBuffSkillCount(bool targetDead, bool targetInParty) {
  Impl& m = *impl_;
  if (!m.game) return 0;
  const int key = int(targetInParty) * 2 + int(targetDead);
  const double now = m.clockNowMs();
  if (key != m.targetCardKey || now - m.targetCardAtMs >= kTargetCardRecountMs) {
    m.targetCardKey = key;
    m.targetCardAtMs = now;
    m.targetCardCount = m.buffSkillCounter ? m.buffSkillCounter(targetDead, targetInParty) : 0;
  }
  return m.targetCardCount;
}

void UiSystem::requestTargetBuffList() {
  impl_->targetBuffListRequested = true;
  impl_->layoutDirty = true;
}

bool UiSystem::runAction(int actionId) {
  if (actionId <= 0) return false;
  const ActionEntry* entry = actionCatalog().find(actionId);
  if (!entry) return false;
  const ActionEntry copy = *entry;
  if (impl_->host.runCharacterAction) impl_->host.runCharacterAction(copy.id, copy.icon, copy.nameKey);
  return true;
}

double UiSystem::itemTipP0(uint32_t itemId) const {
  if (!impl_->itemTips) return -1;
  const std::optional<game::ItemTipData> tip = impl_->itemTips->find(itemId);
  return tip ? tip->p0 : -1;
}

void UiSystem::dropConfirmations(int tag) {
  auto& queue = impl_->host.confirmQueue;
  queue.erase(
      std::remove_if(queue.begin(), queue.end(), [tag](const ConfirmRequest& r) { return r.tag == tag; }),
      queue.end());
}

void UiSystem::askTimed(const std::string& text, double seconds, int key, std::function<void(bool)> answer) {
  dropConfirmations(key);
  ConfirmRequest request;
  request.text = text;
  request.onAnswer = std::move(answer);
  request.tag = key;
  request.expiresAt = impl_->host.nowMs + seconds * 1000.0;
  impl_->host.pushConfirm(std::move(request));
  openWindow(WindowId::Confirm);
}

void UiSystem::notice(const std::string& text, std::function<void()> onClosed) {
  ConfirmRequest request;
  request.text = text;
  request.onAnswer = [onClosed = std::move(onClosed)](bool) {
    if (onClosed) onClosed();
  };
  request.okText = impl_->host.text("ui.UIIT_STT_OK", "OK");
  impl_->host.pushConfirm(std::move(request));
  openWindow(WindowId::Confirm);
}

int UiSystem::selectedCompanion() const {
  return impl_->host.selectedCompanionKind;
}

bool UiSystem::screenSetImage(const std::string& id, const std::string& base64) {
  Impl& m = *impl_;
  int width = 0, height = 0;
  std::vector<uint8_t> pixels;
  if (!decodeScreenImage(base64, width, height, pixels)) return false;
  const std::string name = id + std::to_string(++m.screenImageCounter);
  m.renderInterface.setDynImage(name, uint32_t(width), uint32_t(height), pixels);
  // The picture this one replaces is no longer shown: its texture goes.
  auto previous = m.screenImageNames.find(id);
  if (previous != m.screenImageNames.end() && previous->second != name)
    m.renderInterface.releaseNamedTexture(previous->second);
  m.screenImageNames[id] = name;
  screenSetAttribute(id, "name", name);
  return true;
}

}  // namespace vantrel::ui
