// The UI library's system interface: its clock, its log output and the
// desktop clipboard. The clipboard is reached through two hooks the app
// installs (its SDL clipboard); without them, or when reading fails, the
// library's own stored text serves.
#pragma once

#include <chrono>
#include <functional>
#include <string>

#include "rml/interfaces.h"

namespace vantrel::ui {

struct UiClipboardHooks {
  // Reads the clipboard's text; false when it holds none or cannot be read.
  std::function<bool(std::string& text)> get;
  std::function<void(const std::string& text)> set;
};
// Main thread; empty functions leave that direction to the library's store.
void setUiClipboardHooks(UiClipboardHooks hooks);

class SystemInterfaceImpl : public rml::SystemInterface {
 public:
  // Seconds since this interface's first call (steady clock). Each UI
  // system embeds its own, so a later UI's clock starts afresh.
  double GetElapsedTime() override;
  // "[VantrelUI] <message>" on standard error, and the same text in the
  // program log (tag "VantrelUI"); always true.
  bool LogMessage(rml::LogType type, const std::string& message) override;
  // Cursors are the desktop shell's.
  void SetMouseCursor(const std::string&) override {}
  // Stores the text in the library, then puts it on the clipboard.
  void SetClipboardText(const std::string& text) override;
  // The clipboard's text, or the text stored last when it cannot be read.
  void GetClipboardText(std::string& text) override;
  // Text entry goes through the UI system's text input.
  void ActivateKeyboard() override {}
  void DeactivateKeyboard() override {}

 private:
  std::chrono::steady_clock::time_point start_{};
  bool started_ = false;
};

}  // namespace vantrel::ui
