#include "game/settings/file_replace.h"

#include <cerrno>
#include <cstring>

#include "core/file_write.h"
#include "core/log.h"

namespace vantrel::game {

bool replaceFileContents(const std::filesystem::path& path, std::string_view data, const char* logTag) {
  std::filesystem::path temp = path;
  temp += ".tmp";
  if (writeFileThrough(path, temp, data.data(), data.size())) return true;
  logPrint(kLogWarn, logTag, "could not save %s: %s", path.c_str(), std::strerror(errno));
  return false;
}

}  // namespace vantrel::game
