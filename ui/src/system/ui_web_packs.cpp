// Pictures and packs that reach the UI while the game runs (named textures
// for minimap tiles, the region overrides, the HD icon and minimap packs,
// what the web source hands over), and the two queries of the debug command
// channel.
#include <filesystem>
#include <span>

#include "rml/context.h"
#include "rml/dom/element.h"
#include "rml/log.h"
#include "ui/src/hud/icon_atlas_cache.h"
#include "ui/src/integration/minimap_view.h"
#include "ui/src/integration/payload_decoding.h"
#include "ui/src/system/ui_system_impl.h"

namespace vantrel::ui {

bool UiSystem::Impl::setDynamicImage(const std::string& name, int w, int h, std::span<const uint8_t> rgba) {
  constexpr int kMaxSide = int(BgfxRenderInterface::kMaxDynImageSide);
  if (name.empty() || w < 1 || h < 1 || w > kMaxSide || h > kMaxSide) return false;
  const size_t bytes = size_t(w) * size_t(h) * 4;
  if (rgba.size() < bytes) return false;
  renderInterface.setDynImage(name, uint32_t(w), uint32_t(h), rgba.first(bytes));
  if (!renderInterface.dynImage(name)) return false;
  textures.insert(name);
  return true;
}

bool UiSystem::setDynamicImage(const std::string& name, int width, int height,
                               std::span<const uint8_t> rgba) {
  return impl_->setDynamicImage(name, width, height, rgba);
}

bool UiSystem::setDynamicImageEncoded(const std::string& name, const uint8_t* data, size_t size, int* width,
                                      int* height) {
  if (name.empty() || !data || size == 0) return false;
  int w = 0, h = 0;
  std::vector<uint8_t> pixels;
  if (!decodeImage(data, size, w, h, pixels)) return false;
  if (!setDynamicImage(name, w, h, pixels)) return false;
  if (width) *width = w;
  if (height) *height = h;
  return true;
}

void UiSystem::setMinimapTile(int x, int y, const std::string& imageName) {
  if (x < 0 || y < 0 || x > 255 || y > 255) return;
  setMinimapTilePatch(unsigned(x), unsigned(y), imageName);
}

bool UiSystem::openHdIconPack() {
  Impl& m = *impl_;
  if (m.hdIconAtlasCache.enabled()) return true;
  if (m.folder.empty()) return false;
  if (!m.hdIconPack.load(m.folder + "/game/icons_hd.via")) return false;
  if (!m.hdIconAtlasCache.init(&m.hdIconPack, 8, 8, true)) return false;
  m.renderInterface.setHdIconAtlas(m.hdIconAtlasCache.texture(),
                                   m.hdIconAtlasCache.columns() * m.hdIconAtlasCache.iconSize(),
                                   m.hdIconAtlasCache.rows() * m.hdIconAtlasCache.iconSize());
  return true;
}

bool UiSystem::reloadMinimap() {
  Impl& m = *impl_;
  if (m.folder.empty()) return false;
  if (!m.minimapTiles.open(m.folder + "/minimap.vmt")) return false;
  fieldTileTable = &m.minimapTiles;
  ++minimapEpoch().epoch;
  rml::logMessage(rml::LogType::Info, "UI: minimap pack opened, %zu tiles", m.minimapTiles.entryCount());
  return true;
}

void UiSystem::setWorldMapTiles(std::vector<std::string> tiles, bool force) {
  impl_->webMapTiles = std::move(tiles);
  impl_->webMapForced = force;
}

const std::vector<std::string>& UiSystem::worldMapTiles() const {
  return impl_->webMapTiles;
}

void UiSystem::addWebItem(const std::string& item) {
  impl_->webItems.push_back(item);
}

const std::vector<std::string>& UiSystem::webItems() const {
  return impl_->webItems;
}

void UiSystem::setWebItemTable(std::shared_ptr<const vantrel::assets::WebTable> table) {
  impl_->webItemTable = std::move(table);
}

}  // namespace vantrel::ui

namespace vantrel::ui {

bool UiSystem::dispatchAction(const std::string& action) {
  for (auto& window : impl_->roster) {
    if (window->isOpen() && window->action(action, nullptr)) return true;
  }
  return false;
}

std::string UiSystem::describeAt(float x, float y) const {
  if (!impl_->context) return "-";
  const rml::Element* element = impl_->context->GetElementAtPoint(rml::Vector2f(x, y));
  if (!element) return "-";
  std::string out;
  for (; element; element = element->GetParentNode()) {
    if (!out.empty()) out += " < ";
    out += element->GetTagName();
    if (!element->GetId().empty()) out += "#" + element->GetId();
    const std::string classes = element->GetClassNames();
    if (!classes.empty()) {
      std::string dotted = classes;
      for (char& c : dotted)
        if (c == ' ') c = '.';
      out += "." + dotted;
    }
    const std::string action = element->GetAttribute<std::string>("data-action", "");
    if (!action.empty()) out += " [" + action + "]";
  }
  return out;
}

}  // namespace vantrel::ui
