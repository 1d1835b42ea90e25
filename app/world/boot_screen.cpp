#include "app/world/boot_screen.h"

#include <algorithm>
#include <array>
#include <utility>

#include "core/memory.h"

namespace vantrel_app {

std::string formatMegabytes(uint64_t bytes) {
  return vantrel::mem::fixedText(static_cast<double>(bytes) / 1048576.0, 1) + " MB";
}

std::string dpText(double value) {
  return vantrel::mem::fixedText(value, 2) + "dp";
}

std::string opacityText(double value) {
  return vantrel::mem::fixedText(value, 3);
}

namespace {

// min(100, done * 100 / total) without overflowing for any 64-bit sizes.
int downloadPercent(uint64_t done, uint64_t total) {
  if (total == 0) return 0;
  if (done >= total) return 100;
  return static_cast<int>(static_cast<unsigned __int128>(done) * 100 / total);
}

std::string failureKey(const std::string& reason) {
  if (reason == "offline") return "boot.offline_fatal";
  if (reason == "app_too_old") return "boot.update_app";
  if (reason == "disk") return "boot.disk";
  return "boot.failed";
}

}  // namespace

BootScreenView bootScreenView(const AssetBoot::Status& status, const TextLookup& text) {
  BootScreenView view;
  switch (status.phase) {
    case AssetBoot::AwaitingMeteredConsent:
      view.note = text("boot.confirm", {formatMegabytes(status.tier0Missing)});
      view.showDownload = true;
      break;
    case AssetBoot::Downloading:
      view.assetPercent = downloadPercent(status.bytesDone, status.bytesTotal);
      if (status.offline) view.message = text("boot.offline", {});
      break;
    case AssetBoot::Ready:
      view.assetPercent = 100;
      break;
    case AssetBoot::Failed:
      view.showRetry = true;
      view.message = text(failureKey(status.error), {});
      break;
    default:
      break;
  }
  return view;
}

int BootBar::step(int assetPhase, int assetPercent, int worldLoadStage) {
  highestAsset = std::max(highestAsset, assetPercent);
  const int shown =
      assetPhase == AssetBoot::Ready ? std::min(99, 70 + 6 * worldLoadStage) : highestAsset * 7 / 10;
  highestShown = std::max(highestShown, shown);
  return highestShown;
}

BootLogoLayout bootLogoLayout(double width, double height, double scale, double insetLeft, double insetRight,
                              double insetBottom) {
  BootLogoLayout layout;
  layout.logoWidth = std::min({900.0, 0.82 * width, 2.3 * height});
  layout.logoHeight = layout.logoWidth * 512.0 / 1900.0;
  const double s = scale > 0.0 ? scale : 1.0;
  layout.lowerLeft = std::max(14.0, insetLeft / s);
  layout.lowerBottom = std::max(8.0, insetBottom / s);
  layout.lowerWidth = std::max(60.0, width - layout.lowerLeft - std::max(14.0, insetRight / s));
  return layout;
}

BootIntroOpacity bootIntroOpacity(double t) {
  BootIntroOpacity o;
  double logo = 0.0;
  if (t < 1.0)
    logo = 0.0;
  else if (t < 3.0)
    logo = (t - 1.0) / 2.0;
  else if (t < 5.5)
    logo = 1.0;
  else
    logo = (7.5 - t) / 2.0;
  o.logo = std::clamp(logo, 0.0, 1.0);
  o.art = std::clamp((t - 7.5) * 2.0, 0.0, 1.0);
  o.done = o.art >= 1.0;
  return o;
}

std::string builtInUpdatingText(std::string_view language) {
  static constexpr std::array<std::pair<std::string_view, std::string_view>, 11> kTexts{{
      {"en", "New version available, updating..."},
      {"tr", "Yeni sürüm var, güncelleniyor..."},
      {"de", "Neue Version verfügbar, wird aktualisiert..."},
      {"fr", "Nouvelle version disponible, mise à jour..."},
      {"es", "Nueva versión disponible, actualizando..."},
      {"pt", "Nova versão disponível, atualizando..."},
      {"it", "Nuova versione disponibile, aggiornamento..."},
      {"pl", "Dostępna nowa wersja, aktualizacja..."},
      {"ro", "Versiune nouă disponibilă, se actualizează..."},
      {"ru", "Доступна новая версия, обновление..."},
      {"el", "Νέα έκδοση διαθέσιμη, ενημέρωση..."},
  }};
  for (const auto& [prefix, text] : kTexts)
    if (language.substr(0, prefix.size()) == prefix) return std::string(text);
  return std::string(kTexts[0].second);
}

}  // namespace vantrel_app
