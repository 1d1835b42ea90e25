// The window that lies over the game view (menu, notice bands, ghost, banner).
//
// FIXME: only the window and its menu flag exist so far; its document, blocks,
// menu and notice feed come with the Overlay's own work.
#pragma once

#include "ui/src/framework/window.h"

namespace vantrel::ui {

class Overlay : public Window {
 public:
  explicit Overlay(WindowHost* host) : Window(host, WindowId::Overlay, "windows/overlay.rml") {}

  // Opens or closes the menu.
  void openMenu(bool on) {
    menuOpen = on;
    dirty = true;
  }

  bool menuOpen = false;
};

}  // namespace vantrel::ui
