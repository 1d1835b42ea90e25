#include "ui/src/system/ui_providers.h"

#include <utility>

namespace vantrel::ui {

namespace {

EmojiFontProvider& emojiProvider() {
  static EmojiFontProvider provider;
  return provider;
}

}  // namespace

void setEmojiFontProvider(EmojiFontProvider provider) {
  emojiProvider() = std::move(provider);
}

std::string emojiFontPath(bool allowDownload) {
  return emojiProvider() ? emojiProvider()(allowDownload) : std::string();
}

}  // namespace vantrel::ui
