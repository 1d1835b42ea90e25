// The one way the desktop shell shows a message box. Without a display, with
// VANTREL_SILENT (first character '1') or when a handler is installed (tests),
// the text goes to the log and standard error instead of a blocking dialog.
#pragma once

#include <functional>
#include <string>

namespace vantrel::desktop {

enum class MessageIcon { kInformation, kError };

void showMessageBox(MessageIcon icon, const char* caption, const std::string& text, void* ownerWindow = nullptr);

// Tests only: replaces the dialog; an empty function restores it.
void setMessageBoxHandler(std::function<void(MessageIcon, const std::string& caption, const std::string& text)> h);

}  // namespace vantrel::desktop
