#include "ui/src/system/ui_providers.h"

namespace vantrel::ui {

namespace {

EmojiFontProvider& emojiProvider() {
  static EmojiFontProvider provider;
  return provider;
}

std::map<std::pair<int, int>, std::string>& minimapOverrides() {
  static std::map<std::pair<int, int>, std::string> overrides;
  return overrides;
}

}  // namespace

void setEmojiFontProvider(EmojiFontProvider provider) {
  emojiProvider() = std::move(provider);
}

std::string emojiFontPath(bool allowDownload) {
  return emojiProvider() ? emojiProvider()(allowDownload) : std::string();
}

void setMinimapTileOverride(int regionX, int regionZ, const std::string& textureName) {
  if (textureName.empty())
    minimapOverrides().erase({regionX, regionZ});
  else
    minimapOverrides()[{regionX, regionZ}] = textureName;
}

std::string minimapTileOverride(int regionX, int regionZ) {
  auto it = minimapOverrides().find({regionX, regionZ});
  return it == minimapOverrides().end() ? std::string() : it->second;
}

}  // namespace vantrel::ui
