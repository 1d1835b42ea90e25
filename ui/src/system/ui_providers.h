// Process-wide providers the UI's drawing asks its host for: the local path
// of the colour emoji font (the font engine falls back to it for emoji). Set
// by the world scene; main thread only. (Minimap region images drawn by the
// world go through setMinimapTilePatch of the minimap view.)
#pragma once

#include <functional>
#include <string>

namespace vantrel::ui {

// Given whether a download may be asked for, the emoji font's local path, or
// empty while it is not on the device (the font engine asks again later).
using EmojiFontProvider = std::function<std::string(bool allowDownload)>;
void setEmojiFontProvider(EmojiFontProvider provider);
// The provider's answer; empty without a provider.
std::string emojiFontPath(bool allowDownload);

}  // namespace vantrel::ui
