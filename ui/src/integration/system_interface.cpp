#include "ui/src/integration/system_interface.h"

#include <chrono>
#include <cstdio>

#include "core/log.h"

namespace vantrel::ui {
namespace {

UiClipboardHooks& clipboardHooks() {
  static UiClipboardHooks hooks;
  return hooks;
}

int priorityOf(rml::LogType type) {
  switch (type) {
    case rml::LogType::Error:
      return kLogError;
    case rml::LogType::Warning:
      return kLogWarn;
    case rml::LogType::Info:
      return kLogInfo;
    case rml::LogType::Debug:
      return kLogDebug;
  }
  return kLogInfo;
}

}  // namespace

void setUiClipboardHooks(UiClipboardHooks hooks) {
  clipboardHooks() = std::move(hooks);
}

double SystemInterfaceImpl::GetElapsedTime() {
  const auto now = std::chrono::steady_clock::now();
  if (!started_) {
    start_ = now;
    started_ = true;
  }
  const auto ticks = std::chrono::duration_cast<std::chrono::nanoseconds>(now - start_);
  return double(ticks.count()) / 1e9;
}

bool SystemInterfaceImpl::LogMessage(rml::LogType type, const std::string& message) {
  std::fprintf(stderr, "[VantrelUI] %s\n", message.c_str());
  logPrint(priorityOf(type), "VantrelUI", "%s", message.c_str());
  return true;
}

void SystemInterfaceImpl::SetClipboardText(const std::string& text) {
  rml::SystemInterface::SetClipboardText(text);
  if (clipboardHooks().set) clipboardHooks().set(text);
}

void SystemInterfaceImpl::GetClipboardText(std::string& text) {
  if (clipboardHooks().get) {
    std::string read;
    if (clipboardHooks().get(read)) {
      text = std::move(read);
      return;
    }
  }
  rml::SystemInterface::GetClipboardText(text);
}

}  // namespace vantrel::ui
