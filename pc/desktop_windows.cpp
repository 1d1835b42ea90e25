#include "pc/desktop_windows.h"

namespace vantrel::ui {

bool isMainPopupWindow(WindowId id) {
  switch (id) {
    case WindowId::Bag:
    case WindowId::Character:
    case WindowId::Skills:
    case WindowId::Party:
    case WindowId::Quests:
    case WindowId::Action:
      return true;
    default:
      return false;
  }
}

std::string pcWindowName(WindowId) {
  return {};
}

bool pcDefaultWindowPosition(WindowId, float, float, float*, float*) {
  return false;
}

}  // namespace vantrel::ui

namespace vantrel::pc {

namespace {

class Kit final : public ui::DesktopKit {
 public:
  bool isMainPopupWindow(ui::WindowId id) const override { return ui::isMainPopupWindow(id); }
  std::string pcWindowName(ui::WindowId id) const override { return ui::pcWindowName(id); }
  bool pcDefaultWindowPosition(ui::WindowId id, float w, float h, float* x, float* y) const override {
    return ui::pcDefaultWindowPosition(id, w, h, x, y);
  }
};

}  // namespace

const ui::DesktopKit& desktopKit() {
  static const Kit kit;
  return kit;
}

}  // namespace vantrel::pc
