// The rules of the boot screen that depend on nothing but their inputs: the
// texts and bar of the asset boot's status, the never-decreasing bar, the
// logo's layout, the intro's opacities and the built-in "updating" texts. The
// world scene applies them to the page "screens/boot.rml".
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "app/boot/asset_boot.h"

namespace vantrel_app {

// "%.1f MB" of bytes / 1048576, the point a '.' in every locale.
std::string formatMegabytes(uint64_t bytes);

// A length in dp as the pages take it: "%.2fdp".
std::string dpText(double value);
// An opacity: "%.3f".
std::string opacityText(double value);

// The UI's text lookup: a key and its arguments.
using TextLookup = std::function<std::string(const std::string& key, const std::vector<std::string>& args)>;

// What one status of the asset boot shows: the note and the message (empty:
// hidden), the asset percentage and which of the two buttons show.
struct BootScreenView {
  std::string note;
  std::string message;
  int assetPercent = 0;
  bool showDownload = false;  // "bgo"
  bool showRetry = false;     // "bretry"
};
BootScreenView bootScreenView(const AssetBoot::Status& status, const TextLookup& text);

// The bar's fill: 70 % of the highest asset percentage seen until tier 0 is
// ready, then 70 + 6 per world load stage reached (at most 99), never less
// than what was shown before.
struct BootBar {
  int highestAsset = 0;
  int highestShown = 0;
  // The width in percent to show now.
  int step(int assetPhase, int assetPercent, int worldLoadStage);
};

// The engine logo and the lower line, in dp, for a layout of W x H dp.
struct BootLogoLayout {
  double logoWidth = 0.0;
  double logoHeight = 0.0;
  double lowerLeft = 0.0;
  double lowerBottom = 0.0;
  double lowerWidth = 0.0;
};
// `scale` is pixels per dp (1 when not positive); the insets are in pixels.
BootLogoLayout bootLogoLayout(double width, double height, double scale, double insetLeft, double insetRight,
                              double insetBottom);

// The boot intro `t` seconds after it began: the engine logo fades in from
// 1 s to 3 s, stays until 5.5 s and fades out until 7.5 s; then the boot art
// and the lower line fade in over 0.5 s. `done` once the last reached 1.
struct BootIntroOpacity {
  double logo = 0.0;
  double art = 0.0;  // "bart" and "blower"
  bool done = false;
};
BootIntroOpacity bootIntroOpacity(double t);

// The built-in "New version available, updating..." text for a UI language
// (by its two-letter prefix; English for any other).
std::string builtInUpdatingText(std::string_view language);

}  // namespace vantrel_app
