#include "assets/cook/resource_paths.h"

#include <optional>
#include <string>

#include "core/text.h"

namespace vantrel::cook {
namespace {

std::optional<std::string> findEntryIgnoringCase(const std::filesystem::path& folder,
                                                 const std::string& name) {
  const std::string wanted = asciiLower(name);
  std::optional<std::string> best;
  std::error_code ec;
  std::filesystem::directory_iterator it(folder, ec), end;
  for (; !ec && it != end; it.increment(ec)) {
    std::string entry = it->path().filename().string();
    if (asciiLower(entry) == wanted && (!best || entry < *best)) best = std::move(entry);
  }
  return best;
}

}  // namespace

std::filesystem::path resolveResourcePath(const std::filesystem::path& root, std::string_view relative) {
  const std::filesystem::path asWritten = root / std::filesystem::path(std::string(relative));
  std::error_code ec;
  if (std::filesystem::exists(asWritten, ec)) return asWritten;
  std::filesystem::path current = root;
  size_t start = 0;
  while (start <= relative.size()) {
    size_t slash = relative.find('/', start);
    if (slash == std::string_view::npos) slash = relative.size();
    const std::string component(relative.substr(start, slash - start));
    start = slash + 1;
    if (component.empty() || component == ".") continue;
    std::filesystem::path next = current / component;
    if (component != ".." && !std::filesystem::exists(next, ec)) {
      const std::optional<std::string> match = findEntryIgnoringCase(current, component);
      if (!match) return asWritten;
      next = current / *match;
    }
    current = std::move(next);
  }
  return current;
}

bool isPlainRelativePath(std::string_view path) {
  if (path.empty() || path.front() == '/' || path.front() == '\\') return false;
  size_t start = 0;
  while (start <= path.size()) {
    size_t end = path.find_first_of("/\\", start);
    if (end == std::string_view::npos) end = path.size();
    if (path.substr(start, end - start) == "..") return false;
    start = end + 1;
  }
  return true;
}

}  // namespace vantrel::cook
