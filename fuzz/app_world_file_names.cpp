// The world file name-to-group mapping and the music track mapping on any
// name: a group is only ever given for a flat name, and it never carries a
// path step out of its folder.
// fuzz-links: vantrel_app
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "app/world/world_file_rules.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view name(reinterpret_cast<const char*>(data), size);
  const std::string group = vantrel_app::worldfiles::groupOf(name);
  if (!group.empty()) {
    if (!vantrel_app::worldfiles::isFlatName(name)) std::abort();
    if (group.find("..") != std::string::npos || group.find('\0') != std::string::npos) std::abort();
  }
  const std::string music = vantrel_app::worldfiles::musicGroupOf(name);
  if (!music.empty() && music.rfind("audio/music/", 0) != 0) std::abort();
  return 0;
}
