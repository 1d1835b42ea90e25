#include "app/world/map_project_rules.h"

#include "game/settings/number_text.h"

namespace vantrel_app {

void parseObjectInfo(std::string_view text, std::map<int, std::string>& out) {
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view line = text.substr(start, end - start);
    start = end + 1;
    const size_t tab = line.find('\t');
    if (tab == std::string_view::npos) continue;
    out[vantrel::game::leadingInt(line)] = std::string(line.substr(tab + 1));
  }
}

std::string normaliseModelPath(std::string_view path) {
  std::string out;
  out.reserve(path.size());
  for (char c : path) {
    if (c == '\\') c = '/';
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    out.push_back(c);
  }
  if (out.empty() || out.front() == '/' || out.find(':') != std::string::npos) return {};
  size_t segment = 0;
  while (segment <= out.size()) {
    size_t end = out.find('/', segment);
    if (end == std::string::npos) end = out.size();
    if (out.compare(segment, end - segment, "..") == 0) return {};
    segment = end + 1;
  }
  return out;
}

std::string addedObjectModelPath(const vantrel::world::ProjectInstance& instance,
                                 const std::map<int, std::string>& objectModelPaths) {
  if (instance.source == "custom") {
    const std::string path = normaliseModelPath(instance.customPath);
    return path.empty() ? std::string() : "custom/" + path;
  }
  if (!instance.modelPath.empty()) return normaliseModelPath(instance.modelPath);
  auto it = objectModelPaths.find(instance.assetId);
  return it == objectModelPaths.end() ? std::string() : it->second;
}

std::string webOriginOf(const std::string& realtimeUrl) {
  std::string url = realtimeUrl;
  if (url.rfind("wss://", 0) == 0) {
    url = "https://" + url.substr(6);
  } else if (url.rfind("ws://", 0) == 0) {
    url = "http://" + url.substr(5);
  }
  const size_t scheme = url.find("://");
  if (scheme != std::string::npos) {
    const size_t slash = url.find('/', scheme + 3);
    if (slash != std::string::npos) url.erase(slash);
  }
  return url;
}

}  // namespace vantrel_app
