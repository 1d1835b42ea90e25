#include "app/world/diagnostic_hooks.h"

#include <mutex>
#include <set>
#include <string>

#include "core/log.h"

namespace vantrel_app {

void logFocusTrace(const char* text) {
  logPrint(kLogInfo, "VantrelFocus", "%s", text ? text : "");
}

void logUnresolvedTextKey(const char* key, size_t length) {
  static std::mutex mutex;
  static std::set<std::string> seen;
  const std::string name(key ? key : "", key ? length : 0);
  {
    std::lock_guard<std::mutex> lock(mutex);
    if (!seen.insert(name).second) return;
  }
  logPrint(kLogInfo, "VantrelWorld", "text key unresolved: %.*s", static_cast<int>(name.size()), name.data());
}

}  // namespace vantrel_app
