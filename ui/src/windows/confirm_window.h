// The confirmation window: shows the question at the front of the host's
// queue and answers it from its buttons ("cf:yes:0", "cf:no:0", "cf:ok:0",
// "cf:pick:" + index); every frame it drops questions whose time ran out,
// wherever they wait, answering them "no".
//
// FIXME: only the texts and buttons of the four kinds exist so far; the pick
// list rows, the text box with its item links and the quantity box come with
// the system dialogs.
#pragma once

#include "ui/src/framework/window.h"

namespace vantrel::ui {

class ConfirmWindow : public Window {
 public:
  explicit ConfirmWindow(WindowHost* host) : Window(host, WindowId::Confirm, "windows/prompt.rml") {}

  void refresh(bool force) override;
  bool action(const std::string& verb, rml::Element* element) override;

  // Removes every request whose deadline has come and answers it false.
  void expireRequests();

 private:
  // Takes the front request and closes the window when none is left.
  ConfirmRequest takeFront();
  std::string shownKey_;
};

}  // namespace vantrel::ui
