// The window manager: opening, closing, toggling and raising windows by id
// with the touch and desktop rules, the stacking order of their documents,
// and each window's placement (offset and own scale) on the surface.
#include <algorithm>
#include <cmath>

#include "game/model/events/flow_models.h"
#include "game/settings/settings.h"
#include "rml/log.h"
#include "ui/src/framework/rml_utils.h"
#include "ui/src/hud/channel_feed.h"
#include "ui/src/integration/hud_format.h"
#include "ui/src/system/desktop_kit.h"
#include "ui/src/system/ui_system_impl.h"

namespace vantrel::ui {

namespace {

constexpr float kScreenMarginDp = 8;
constexpr float kDragKeepSideDp = 60;
constexpr float kDragKeepBottomDp = 40;
constexpr float kTallWindowSlackDp = 16;
constexpr float kCoverFraction = 0.9f;
constexpr int kBoundsDepth = 3;

bool isPrimaryWindow(WindowId id) {
  return uint8_t(id) <= 3;
}

bool isPrimaryOpener(WindowId id) {
  return isPrimaryWindow(id) || id == WindowId::NpcTalk;
}

bool isMainPopup(WindowId id) {
  const DesktopKit* kit = desktopKit();
  return kit && kit->isMainPopupWindow(id);
}

void pullToFront(Window* window) {
  if (window && window->document) window->document->PullToFront();
}

}  // namespace

bool isFixedLayerWindow(WindowId id) {
  switch (uint8_t(id)) {
    case 5:
    case 6:
    case 17:
    case 20:
    case 24:
    case 37:
    case 38:
    case 39:
    case 45:
    case 46:
    case 47:
    case 51:
    case 54:
    case 56:
    case 59:
    case 61:
    case 64:
    case 65:
    case 68:
    case 70:
    case 73:
    case 75:
      return true;
    default:
      return false;
  }
}

bool isExclusiveWindow(WindowId id) {
  switch (uint8_t(id)) {
    case 9:
    case 11:
    case 12:
    case 13:
    case 14:
    case 15:
    case 19:
    case 25:
    case 26:
    case 27:
    case 28:
    case 30:
    case 32:
    case 40:
    case 42:
    case 43:
    case 48:
    case 49:
    case 50:
    case 52:
    case 55:
    case 58:
    case 62:
    case 63:
    case 76:
    case 77:
    case 78:
      return true;
    default:
      return false;
  }
}

bool elementInDocument(const rml::Element* element) {
  if (!element) return false;
  const rml::Document* document = element->GetOwnerDocument();
  return document && static_cast<const rml::Element*>(document) != element;
}

Window* UiSystem::Impl::findWindow(WindowId id) const {
  for (const auto& window : roster)
    if (window->id == id) return window.get();
  return nullptr;
}

Window* UiSystem::Impl::windowOfDocument(const rml::Document* document) const {
  auto it = documentIndex.find(document);
  return it == documentIndex.end() ? nullptr : it->second;
}

void UiSystem::Impl::openWindow(WindowId id) {
  if (id == WindowId::Channel) {
    setChannelListOpen(true);
    return;
  }
  if (pcLayout && (id == WindowId::Guild || id == WindowId::GuildWar)) {
    if (id == WindowId::Guild)
      host.communityTab = 0;
    else if (host.communityTab != 1 && host.communityTab != 2)
      host.communityTab = 1;
    id = WindowId::Community;
  } else if (id == WindowId::FleaMarket) {
    return;
  } else if (id == WindowId::Bot && flows && flows->battleRoyale.matchRunning) {
    return;
  }
  Window* window = findWindow(id);
  if (!window || !window->document || id == WindowId::Overlay) return;
  if (overlay && overlay->menuOpen) overlay->openMenu(false);
  const bool grouped = pcLayout ? isMainPopup(id) : isPrimaryWindow(id);
  if (grouped) {
    for (const auto& other : roster) {
      if (other.get() == window || !other->isOpen()) continue;
      if (pcLayout ? isMainPopup(other->id) : isPrimaryWindow(other->id)) other->hide();
    }
  }
  const bool wasOpen = window->isOpen();
  window->setOpen(true);
  if (!wasOpen) {
    if (!pcLayout) {
      if (isExclusiveWindow(id)) {
        for (const auto& other : roster)
          if (other.get() != window && other->isOpen() && isExclusiveWindow(other->id))
            closeWindow(other->id);
      }
      if (id != WindowId::Alchemy) {
        const bool opener = isPrimaryOpener(id);
        for (const auto& other : roster) {
          const WindowId c = other->id;
          if (other.get() == window || c == WindowId::Alchemy || !other->isOpen()) continue;
          if ((opener && isExclusiveWindow(c)) ||
              (isExclusiveWindow(id) && uint8_t(c) <= 3 && tradeMask == 0))
            closeWindow(c);
        }
      }
    }
    // The fixed layer stays outside the desktop's stacking order.
    if (!pcLayout || !isFixedLayerWindow(id)) raiseStamp[uint8_t(id)] = ++raiseCounter;
  }
  pullToFront(window);
  if (!isFixedLayerWindow(id)) raisePrompts();
  pullToFront(overlay);
}

void UiSystem::Impl::closeAndTell(Window* window) {
  window->setOpen(false);
  if (hooks.windowShown) hooks.windowShown(window->id, false);
}

void UiSystem::Impl::closeWindow(WindowId id) {
  if (id == WindowId::Channel) {
    setChannelListOpen(false);
    return;
  }
  Window* window = findWindow(id);
  if (window && window->isOpen()) closeAndTell(window);
}

void UiSystem::Impl::toggleWindow(WindowId id) {
  if (id == WindowId::Channel) {
    setChannelListOpen(!channelListOpen);
    return;
  }
  if (pcLayout && (id == WindowId::Guild || id == WindowId::GuildWar)) {
    if (id == WindowId::Guild)
      host.communityTab = 0;
    else if (host.communityTab != 1 && host.communityTab != 2)
      host.communityTab = 1;
    id = WindowId::Community;
  }
  Window* window = findWindow(id);
  if (window && window->isOpen())
    closeWindow(id);
  else
    openWindow(id);
}

void UiSystem::Impl::bringToFront(WindowId id) {
  Window* window = findWindow(id);
  if (!window) return;
  const bool stacked = window->document && !isFixedLayerWindow(id) && id != WindowId::Overlay;
  if (pcLayout && window->isOpen() && stacked) {
    raiseStamp[uint8_t(id)] = ++raiseCounter;
    restackByStamp();
    return;
  }
  pullToFront(window);
  if (stacked) {
    raisePrompts();
    pullToFront(overlay);
  }
}

void UiSystem::Impl::raisePrompts() {
  for (WindowId id : {WindowId::Prompt, WindowId::Confirm}) {
    Window* window = findWindow(id);
    if (window && window->isOpen()) pullToFront(window);
  }
}

bool UiSystem::Impl::isMovable(const Window* window) const {
  if (!window || !window->document || !window->isOpen()) return false;
  if (pcLayout) return !isFixedLayerWindow(window->id);
  switch (window->id) {
    case WindowId::Job:
    case WindowId::Siege:
      return window->placesItself();
    case WindowId::SurvivalPrize:
    case WindowId::FreePvpPanel:
    case WindowId::SeasonalEvent:
    case WindowId::CompositeItem:
      return true;
    default:
      return false;
  }
}

bool UiSystem::Impl::windowRect(const Window* window, Bounds& out) const {
  out = {};
  if (!window || !window->document) return false;
  Bounds content;
  if (!documentBounds(window->document, content)) return false;
  const float c = windowScale(window);
  const WindowPlacement& p = placements[uint8_t(window->id)];
  out = {content.x + p.offsetX, content.y + p.offsetY, content.w * c, content.h * c, true};
  return true;
}

void UiSystem::Impl::setWindowScale(Window* window, float s) {
  if (!window) return;
  WindowPlacement& p = placements[uint8_t(window->id)];
  p.scale = !std::isfinite(s) ? 1.0f : std::min(s > 1 ? s : 1.0f, 3.0f);
  if (window->placesItself()) {
    window->layout();
    return;
  }
  centreWindow(window);
  applyPlacement(window);
  keepOnScreen(window);
}

void UiSystem::Impl::setChannelListOpen(bool open) {
  ChannelFeed& feed = channelFeed();
  if (open && !feed.blockReason.empty()) {
    if (feed.showBlocked) feed.showBlocked(feed.blockReason);
    open = false;
  }
  if (open == channelListOpen) return;
  channelListOpen = open;
  if (open) {
    if (!pcLayout && !hudView.minimapMenuOpen) {
      setMinimapMenuOpen(true);
      hudRefresh = true;
    }
    if (feed.refresh) feed.refresh();
  } else {
    hudView.setChannelPanel(std::string(), 0);
  }
  hudRefresh = true;
}

void UiSystem::Impl::setMinimapMenuOpen(bool open) {
  if (pcLayout || hudView.minimapMenuOpen == open) return;
  hudView.setMinimapMenuOpen(open);
  if (!hudView.minimapMenuOpen) setChannelListOpen(false);
  hudRefresh = true;
}

// --- stacking

void UiSystem::Impl::raiseDocument(const rml::Document* document) {
  Window* window = windowOfDocument(document);
  if (!window || !window->isOpen()) return;
  if (!isFixedLayerWindow(window->id)) raiseStamp[uint8_t(window->id)] = ++raiseCounter;
  restack();
}

void UiSystem::Impl::restackByStamp() {
  std::vector<Window*> stacked;
  for (const auto& window : roster)
    if (window->isOpen() && window->document && !isFixedLayerWindow(window->id))
      stacked.push_back(window.get());
  std::stable_sort(stacked.begin(), stacked.end(), [this](const Window* a, const Window* b) {
    return raiseStamp[uint8_t(a->id)] < raiseStamp[uint8_t(b->id)];
  });
  for (Window* window : stacked) pullToFront(window);
}

void UiSystem::Impl::restack() {
  restackByStamp();
  for (const auto& window : roster)
    if (window->isOpen() && isFixedLayerWindow(window->id) && window.get() != overlay)
      pullToFront(window.get());
  pullToFront(overlay);
}

std::vector<const rml::Document*> UiSystem::Impl::documentsInOrder() const {
  std::vector<const rml::Document*> documents;
  if (!host.context) return documents;
  for (int i = 0; i < host.context->GetNumDocuments(); ++i) documents.push_back(host.context->GetDocument(i));
  // The context's own order between updates: z-index, then the last pull to the front.
  std::stable_sort(documents.begin(), documents.end(), [](const rml::Document* a, const rml::Document* b) {
    const int za = a->style().paint.zIndex, zb = b->style().paint.zIndex;
    if (za != zb) return za < zb;
    return a->raiseStamp() < b->raiseStamp();
  });
  return documents;
}

void UiSystem::Impl::keepPromptsOnTop() {
  int firstPrompt = -1, lastFull = -1;
  const std::vector<const rml::Document*> documents = documentsInOrder();
  for (size_t i = 0; i < documents.size(); ++i) {
    const Window* window = windowOfDocument(documents[i]);
    if (!window || !window->isOpen()) continue;
    if ((window->id == WindowId::Confirm || window->id == WindowId::Prompt) && firstPrompt < 0)
      firstPrompt = int(i);
    if (!isFixedLayerWindow(window->id)) lastFull = int(i);
  }
  if (firstPrompt >= 0 && lastFull > firstPrompt) {
    raisePrompts();
    pullToFront(overlay);
  }
}

void UiSystem::Impl::syncDocumentOrder() {
  if (!pcLayout) return;
  uint32_t last = 0;
  for (const rml::Document* document : documentsInOrder()) {
    const Window* window = windowOfDocument(document);
    if (!window || !window->isOpen() || isFixedLayerWindow(window->id)) continue;
    const uint32_t stamp = raiseStamp[uint8_t(window->id)];
    if (stamp < last) {
      restack();
      return;
    }
    last = stamp;
  }
}

Window* UiSystem::Impl::frontWindow() const {
  Window* front = nullptr;
  for (const auto& window : roster) {
    if (!window->isOpen() || !window->document || isFixedLayerWindow(window->id)) continue;
    if (!front || raiseStamp[uint8_t(window->id)] > raiseStamp[uint8_t(front->id)]) front = window.get();
  }
  return front;
}

bool UiSystem::Impl::closeTopmostWindow() {
  Window* front = frontWindow();
  if (!front) return false;
  closeWindow(front->id);
  return true;
}

bool UiSystem::Impl::anyFullWindowOpen() const {
  for (const auto& window : roster)
    if (window->isOpen() && !isFixedLayerWindow(window->id)) return true;
  return false;
}

void UiSystem::Impl::closeAllWindows() {
  std::vector<WindowId> ids;
  for (const auto& window : roster)
    if (window->isOpen() && window->id != WindowId::Overlay && window->id != WindowId::Confirm)
      ids.push_back(window->id);
  for (WindowId id : ids) {
    if (id == WindowId::Channel) {
      setChannelListOpen(false);
      continue;
    }
    Window* window = findWindow(id);
    if (window && window->isOpen()) closeAndTell(window);
  }
  setChannelListOpen(false);
  if (overlay) overlay->openMenu(false);
}

void UiSystem::Impl::closeBuffOrbit() {
  if (host.buffOrbit.active) closeWindow(WindowId::BuffOrbit);
}

// --- placement

float UiSystem::Impl::windowScale(const Window* window) const {
  if (!window || window->placesItself()) return 1;
  const float own = placements[uint8_t(window->id)].scale;
  if (pcLayout) return own;
  return float(game::uiSizeFactor(settings.current().uiScale)) * own;
}

void UiSystem::Impl::applyPlacement(Window* window) {
  if (!window || !window->document) return;
  WindowPlacement& p = placements[uint8_t(window->id)];
  const float s = windowScale(window);
  std::string text;
  if (s != 1 || p.offsetX != 0 || p.offsetY != 0) {
    Bounds content;
    documentBounds(window->document, content);
    text = pxText(content.x) + " " + pxText(content.y) + "|translate(" + pxText(p.offsetX) + ", " +
           pxText(p.offsetY) + ") scale(" + fixed4(s) + ")";
  }
  if (text == p.appliedTransform) return;
  p.appliedTransform = text;
  if (text.empty()) {
    window->document->RemoveProperty("transform-origin");
    window->document->RemoveProperty("transform");
    return;
  }
  const size_t bar = text.find('|');
  window->document->SetProperty("transform-origin", text.substr(0, bar));
  window->document->SetProperty("transform", text.substr(bar + 1));
}

void UiSystem::Impl::contentBounds(const rml::Element* element, Bounds& out, int depth) const {
  const float coverW = kCoverFraction * float(width);
  const float coverH = kCoverFraction * float(height);
  for (int i = 0; i < element->GetNumChildren(); ++i) {
    const rml::Element* child = element->GetChild(i);
    if (!child || !child->IsVisible()) continue;
    const rml::Vector2f size = child->GetBoxSize(rml::BoxArea::Border);
    if (!(size.x > 0) || !(size.y > 0)) continue;
    const rml::Vector2f at = child->GetAbsoluteOffset(rml::BoxArea::Border);
    if (size.x >= coverW && size.y >= coverH) {
      if (child->GetNumChildren() == 0) {
        if (pcLayout) continue;
      } else if (depth < kBoundsDepth) {
        Bounds inner;
        contentBounds(child, inner, depth + 1);
        if (inner.valid) {
          out.add(inner.x, inner.y, inner.w, inner.h);
          continue;
        }
      }
    }
    out.add(at.x, at.y, size.x, size.y);
  }
}

bool UiSystem::Impl::documentBounds(const rml::Document* document, Bounds& out) const {
  out = {};
  if (!document) return false;
  contentBounds(document, out, 0);
  return out.valid;
}

bool UiSystem::Impl::centreWindow(Window* window) {
  if (!window || !window->document) return false;
  Bounds content;
  if (!documentBounds(window->document, content)) return false;
  WindowPlacement& p = placements[uint8_t(window->id)];
  if (p.userPlaced) return true;
  const float s = windowScale(window);
  float x = (1 - s) * content.w / 2;
  float y = (1 - s) * content.h / 2;
  const float m = kScreenMarginDp * dpScale();
  auto pull = [m](float& shift, float start, float size, float screen) {
    const float lead = start + shift;
    if (lead < m) {
      shift += m - lead;
    } else if (lead + size > screen - m) {
      shift -= std::min(lead + size - (screen - m), lead - m);
    }
    shift = std::round(shift);
  };
  pull(x, content.x, content.w * s, float(width));
  pull(y, content.y, content.h * s, float(height));
  p.offsetX = x;
  p.offsetY = y;
  return true;
}

void UiSystem::Impl::keepOnScreen(Window* window) {
  if (!window) return;
  WindowPlacement& p = placements[uint8_t(window->id)];
  if (!p.userPlaced) return;
  Bounds r;
  if (!windowRect(window, r) || !(r.w > 0) || !(r.h > 0)) return;
  const float u = dpScale();
  const float left = std::max(std::min(r.x, float(width) - r.w), 0.0f);
  const float slack = std::max(0.0f, std::round(r.h / u - (surfaceHeightDp() - kTallWindowSlackDp)));
  const float minTop = -slack * u;
  const float top = std::max(std::min(r.y, std::max(minTop, float(height) - r.h)), minTop);
  p.offsetX += left - r.x;
  p.offsetY += top - r.y;
  applyPlacement(window);
}

void UiSystem::Impl::beginTitleDrag(Window* window, float pressX, float pressY) {
  Bounds r;
  windowRect(window, r);
  const WindowPlacement& p = placements[window ? uint8_t(window->id) : 0];
  titleDrag = {r.x, r.y, r.w, r.h, p.offsetX, p.offsetY, pressX, pressY};
}

void UiSystem::Impl::titleDragTo(Window* window, float x, float y) {
  if (!window) return;
  const float u = dpScale();
  const TitleDrag& s = titleDrag;
  float left = s.x + (x - s.pressX);
  left = std::min(std::max(left, kDragKeepSideDp * u - s.w), float(width) - kDragKeepSideDp * u);
  const float slack = std::max(0.0f, std::round(s.h / u - (surfaceHeightDp() - kTallWindowSlackDp)));
  float top = s.y + (y - s.pressY);
  top = std::min(std::max(top, -slack * u), float(height) - kDragKeepBottomDp * u);
  WindowPlacement& p = placements[uint8_t(window->id)];
  p.offsetX = s.offsetX + (left - s.x);
  p.offsetY = s.offsetY + (top - s.y);
  p.userPlaced = true;
  applyPlacement(window);
}

void UiSystem::Impl::windowCommand(const std::string& verb) {
  Window* window = frontWindow();
  if (!isMovable(window)) return;
  WindowPlacement& p = placements[uint8_t(window->id)];
  if (verb == "minus" || verb == "plus") {
    setWindowScale(window, p.scale + (verb == "plus" ? 0.25f : -0.25f));
  } else if (verb == "fit") {
    centreWindow(window);
    applyPlacement(window);
  } else if (verb == "up" || verb == "down") {
    Bounds r;
    if (!windowRect(window, r)) return;
    const float m = kScreenMarginDp * dpScale();
    const float half = float(height) / 2;
    float top = r.y + (verb == "up" ? half : -half);
    top = std::max(std::min(top, m), std::min(m, float(height) - m - r.h));
    p.offsetY += top - r.y;
    p.userPlaced = true;
    applyPlacement(window);
  } else if (verb == "close") {
    closeWindow(window->id);
  }
}

std::string UiSystem::Impl::windowName(const Window* window) const {
  if (!window) return {};
  if (pcLayout) {
    if (window->transientPlacement()) return {};
    if (const DesktopKit* kit = desktopKit()) {
      std::string name = kit->pcWindowName(window->id);
      if (!name.empty()) return name;
    }
  }
  switch (window->id) {
    case WindowId::Job:
      return "tradeInfo";
    case WindowId::SurvivalPrize:
      return "survivalArena";
    case WindowId::FreePvpPanel:
      return "freePvp";
    case WindowId::Siege:
      return fortressPanelShown ? "fortressPanel" : "siegeWar";
    case WindowId::SeasonalEvent:
      return "seasonalEvent";
    case WindowId::CompositeItem:
      return "compositeItem";
    default:
      return {};
  }
}

}  // namespace vantrel::ui
