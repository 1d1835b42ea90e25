#include "core/platform.h"

#include <cstdlib>
#include <filesystem>

namespace vantrel {

std::string appDataFolder() {
  namespace fs = std::filesystem;
  fs::path base;
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && xdg[0] == '/') {
    base = xdg;
  } else if (const char* home = std::getenv("HOME"); home && home[0] != '\0') {
    base = fs::path(home) / ".local" / "share";
  } else {
    base = ".";
  }
  fs::path dir = base / "Vantrel";
  std::error_code ec;
  fs::create_directories(dir, ec);
  return dir.string();
}

}  // namespace vantrel
