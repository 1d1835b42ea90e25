// The item icon atlases the UI builds when a game attaches.
#include "rml/log.h"
#include "ui/src/system/ui_system_impl.h"

namespace vantrel::ui {

namespace {

void publish(BgfxRenderInterface& render, const IconAtlasCache& cache, bool hd) {
  const uint32_t cell = cache.iconSize();
  const gfx::TextureHandle texture = cache.enabled() ? cache.texture() : gfx::TextureHandle{};
  const uint32_t width = cache.enabled() ? cache.columns() * cell : 0;
  const uint32_t height = cache.enabled() ? cache.rows() * cell : 0;
  if (hd)
    render.setHdIconAtlas(texture, width, height);
  else
    render.setIconAtlas(texture, width, height);
}

}  // namespace

void UiSystem::Impl::attachIconAtlases(const std::string& gameFolder) {
  if (!iconAtlas.enabled()) {
    // The catalog data job read the pack ("icons.via" of the game folder).
    iconsLoaded = catalogLoad.iconsOk;
    if (iconsLoaded) iconPack = catalogLoad.icons;
    if (!iconsLoaded) {
      rml::logMessage(rml::LogType::Warning, "UI: icons.via missing, items are drawn without icons");
      return;
    }
    iconAtlas.init(&iconPack, 16, 16, false);
    publish(renderInterface, iconAtlas, false);
  }
  if (hdIconAtlasCache.enabled() || !hdIconAtlasWanted()) return;
  if (hdIconPack.load(gameFolder + "/icons_hd.via") && hdIconAtlasCache.init(&hdIconPack, 8, 8, true))
    publish(renderInterface, hdIconAtlasCache, true);
}

void UiSystem::Impl::releaseIconAtlases() {
  iconAtlas.release();
  hdIconAtlasCache.release();
  iconsLoaded = false;
  renderInterface.setIconAtlas(gfx::TextureHandle{}, 0, 0);
  renderInterface.setHdIconAtlas(gfx::TextureHandle{}, 0, 0);
}

}  // namespace vantrel::ui
