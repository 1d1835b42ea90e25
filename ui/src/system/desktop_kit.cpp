#include "ui/src/system/desktop_kit.h"

#include <atomic>

namespace vantrel::ui {

namespace {
std::atomic<const DesktopKit*> gDesktopKit{nullptr};
}

void setDesktopKit(const DesktopKit* kit) {
  gDesktopKit.store(kit);
}

const DesktopKit* desktopKit() {
  return gDesktopKit.load();
}

}  // namespace vantrel::ui
