#include "pc/desktop_windows.h"

#include "pc/input_router.h"
#include "pc/pc_hud.h"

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

bool pcHotkeyAction(pc::ShortcutHost&, const std::string&, bool, bool, uint8_t, const char[3]) {
  // The desktop key map binds no key yet: every key falls through to the world.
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
  std::unique_ptr<ui::PcHud> createPcHud() const override { return std::make_unique<PcHudBasic>(); }
  std::unique_ptr<ui::PcInputRouter> createInputRouter(PcUiHost& host) const override {
    return std::make_unique<InputRouter>(host);
  }
  bool pcHotkeyAction(ShortcutHost& host, const std::string& code, bool down, bool repeat, uint8_t mods,
                      const char context[3]) const override {
    return ui::pcHotkeyAction(host, code, down, repeat, mods, context);
  }
};

}  // namespace

const ui::DesktopKit& desktopKit() {
  static const Kit kit;
  return kit;
}

}  // namespace vantrel::pc
