#include "app/desktop/message_box.h"

#include <SDL.h>

#include <cstdio>
#include <cstdlib>

#include "core/log.h"

namespace vantrel::desktop {

namespace {

std::function<void(MessageIcon, const std::string&, const std::string&)>& handler() {
  static std::function<void(MessageIcon, const std::string&, const std::string&)> h;
  return h;
}

bool interactive() {
  const char* silent = std::getenv("VANTREL_SILENT");
  if (silent && silent[0] == '1') return false;
  const char* x11 = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  return (x11 && *x11) || (wayland && *wayland);
}

}  // namespace

void showMessageBox(MessageIcon icon, const char* caption, const std::string& text, void* ownerWindow) {
  if (handler()) {
    handler()(icon, caption ? caption : "", text);
    return;
  }
  if (interactive()) {
    const Uint32 flags = icon == MessageIcon::kError ? SDL_MESSAGEBOX_ERROR : SDL_MESSAGEBOX_INFORMATION;
    if (SDL_ShowSimpleMessageBox(flags, caption, text.c_str(), static_cast<SDL_Window*>(ownerWindow)) == 0) return;
  }
  logPrint(icon == MessageIcon::kError ? kLogError : kLogInfo, "VantrelDesktop", "%s: %s", caption ? caption : "",
           text.c_str());
  std::fprintf(stderr, "%s: %s\n", caption ? caption : "", text.c_str());
  std::fflush(stderr);
}

void setMessageBoxHandler(std::function<void(MessageIcon, const std::string&, const std::string&)> h) {
  handler() = std::move(h);
}

}  // namespace vantrel::desktop
