#include "core/props.h"

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <mutex>
#include <optional>

#include "core/platform.h"
#include "core/text.h"

namespace vantrel {
namespace {

namespace fs = std::filesystem;

// The longest value cut from any source, and the environment's acceptance
// window: a variable of 1 to 511 bytes counts, anything else is "not set".
constexpr size_t kValueMax = kPropertyValueBytes - 1;
constexpr size_t kEnvMax = 511;
constexpr int64_t kCheckIntervalNs = 1'000'000'000;

struct PropertyState {
  std::mutex mutex;
  std::map<std::string, std::string> overrides;
  std::map<std::string, std::string> fileCache;
  bool cacheValid = false;
  int64_t lastWriteTime = 0;
  int64_t lastCheckNs = 0;
  bool checked = false;
  std::function<int64_t()> clock;  // tests only
};

PropertyState& state() {
  static PropertyState* s = new PropertyState;  // lives to process exit
  return *s;
}

int64_t steadyNowNs(const PropertyState& s) {
  if (s.clock) return s.clock();
  return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

fs::path propsPath() {
  if (const char* p = std::getenv("VANTREL_DEBUG_PROPS"); p && p[0] != '\0') return fs::path(p);
  return fs::path(appDataFolder()) / "files" / "debug.props";
}

void parseProps(std::istream& in, std::map<std::string, std::string>& out) {
  std::string line;
  while (std::getline(in, line)) {
    // Trailing carriage returns and spaces go, in any mix; a trailing tab stays.
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.pop_back();
    if (line.empty() || line[0] == '#') continue;
    size_t eq = line.find('=');
    if (eq == std::string::npos) continue;
    // Key and value are taken as written: "a = b" stores "a " -> " b".
    out[line.substr(0, eq)] = line.substr(eq + 1);
  }
}

// Caller holds the property mutex.
std::map<std::string, std::string> loadDebugPropsLocked(PropertyState& s) {
  int64_t now = steadyNowNs(s);
  if (s.checked && now - s.lastCheckNs < kCheckIntervalNs) return s.fileCache;
  s.checked = true;
  s.lastCheckNs = now;

  fs::path path = propsPath();
  std::error_code ec;
  fs::file_status st = fs::symlink_status(path, ec);
  if (ec || !fs::exists(st)) {
    s.fileCache.clear();
    s.cacheValid = false;
    return {};
  }
  int64_t written = std::numeric_limits<int64_t>::min();
  auto t = fs::last_write_time(path, ec);
  if (!ec) written = static_cast<int64_t>(t.time_since_epoch().count());
  if (s.cacheValid && written == s.lastWriteTime) return s.fileCache;

  s.lastWriteTime = written;
  s.cacheValid = true;
  s.fileCache.clear();
  std::ifstream in(path);
  if (in) parseProps(in, s.fileCache);
  return s.fileCache;
}

std::optional<std::string> envValue(const std::string& key) {
  std::string name = propertyEnvName(key);
  const char* v = std::getenv(name.c_str());
  if (!v) return std::nullopt;
  size_t len = std::strlen(v);
  if (len < 1 || len > kEnvMax) return std::nullopt;
  return std::string(v, len);
}

}  // namespace

std::string propertyEnvName(const std::string& key) {
  std::string name = "VANTREL_PROP_";
  name.reserve(name.size() + key.size());
  for (char c : key) {
    if (c == '.') c = '_';
    else if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    name.push_back(c);
  }
  return name;
}

int systemPropertyGet(const char* key, char* value) {
  value[0] = '\0';
  std::string k = key ? key : "";
  PropertyState& s = state();

  std::optional<std::string> found;
  {
    std::lock_guard<std::mutex> lock(s.mutex);
    if (auto it = s.overrides.find(k); it != s.overrides.end()) found = it->second;
  }
  if (!found) found = envValue(k);
  if (!found) {
    std::lock_guard<std::mutex> lock(s.mutex);
    auto props = loadDebugPropsLocked(s);
    if (auto it = props.find(k); it != props.end()) found = std::move(it->second);
  }
  if (!found) return 0;
  // Copies up to the first NUL, cut to 91 bytes without splitting a character.
  return static_cast<int>(utf8CopyBounded(value, kValueMax + 1, found->c_str()));
}

void systemPropertySet(const std::string& key, const std::string& value) {
  PropertyState& s = state();
  std::lock_guard<std::mutex> lock(s.mutex);
  s.overrides[key] = value;
}

std::map<std::string, std::string> loadDebugProps() {
  PropertyState& s = state();
  std::lock_guard<std::mutex> lock(s.mutex);
  return loadDebugPropsLocked(s);
}

void setPropertyClockForTesting(std::function<int64_t()> nowNs) {
  PropertyState& s = state();
  std::lock_guard<std::mutex> lock(s.mutex);
  s.clock = std::move(nowNs);
}

void resetPropertiesForTesting() {
  PropertyState& s = state();
  std::lock_guard<std::mutex> lock(s.mutex);
  s.overrides.clear();
  s.fileCache.clear();
  s.cacheValid = false;
  s.lastWriteTime = 0;
  s.lastCheckNs = 0;
  s.checked = false;
}

}  // namespace vantrel
