// Process-wide providers the UI's drawing asks its host for: the local path
// of the colour emoji font (the font engine falls back to it for emoji), and
// texture overrides of single minimap regions (aerial tiles drawn by the
// world). Set by the world scene; main thread only.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <utility>

namespace vantrel::ui {

// Given whether a download may be asked for, the emoji font's local path, or
// empty while it is not on the device (the font engine asks again later).
using EmojiFontProvider = std::function<std::string(bool allowDownload)>;
void setEmojiFontProvider(EmojiFontProvider provider);
// The provider's answer; empty without a provider.
std::string emojiFontPath(bool allowDownload);

// Shows `textureName` as the minimap image of a region; an empty name removes
// the override.
void setMinimapTileOverride(int regionX, int regionZ, const std::string& textureName);
// The override of a region; empty when none is set.
std::string minimapTileOverride(int regionX, int regionZ);

}  // namespace vantrel::ui
