// Fuzz target: the two small text files a developer or a test script leaves
// for the client: debug.props (first byte even) and the screenshot request
// file "<shot>.req" (first byte odd); the rest is the file's text. A property
// read back is at most 91 bytes, terminated, and the value written for its key;
// a screenshot request names only a file beside the shot, and is consumed.
// fuzz-links: vantrel_app
#include "core/props.h"

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <string_view>

#include "app/desktop/frame_driver.h"

namespace {

namespace fs = std::filesystem;

// A private folder for the files, removed at exit; its name outlives every
// static destructor, so the exit handler can still use it.
const std::string& workFolder() {
  static const std::string* folder = [] {
    std::string pattern = (fs::temp_directory_path() / "vantrel-fuzz-props-XXXXXX").string();
    if (!mkdtemp(pattern.data())) std::abort();
    setenv("VANTREL_DEBUG_PROPS", (pattern + "/debug.props").c_str(), 1);
    std::atexit([] {
      std::error_code ec;
      fs::remove_all(workFolder(), ec);
    });
    return new std::string(pattern);
  }();
  return *folder;
}

void writeFile(const std::string& path, std::string_view text) {
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) std::abort();
  if (!text.empty() && std::fwrite(text.data(), 1, text.size(), f) != text.size()) std::abort();
  std::fclose(f);
}

void checkTarget(const std::string& target, const std::string& folder) {
  if (target.empty()) return;
  const fs::path path(target);
  if (path.parent_path() != fs::path(folder) || path.filename().empty() || path.filename() == "." ||
      path.filename() == "..")
    __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const std::string& folder = workFolder();
  const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);

  if ((data[0] & 1) == 0) {
    writeFile(folder + "/debug.props", text);
    vantrel::resetPropertiesForTesting();
    for (size_t at = 0; at < text.size();) {
      const size_t cut = std::min(text.find('\n', at), text.size());
      const std::string_view line = text.substr(at, cut - at);
      at = cut + 1;
      const size_t eq = line.find('=');
      if (eq == std::string_view::npos) continue;
      const std::string key(line.substr(0, eq));
      char value[vantrel::kPropertyValueBytes + 8];
      std::memset(value, 'x', sizeof value);
      const int length = vantrel::systemPropertyGet(key.c_str(), value);
      if (length < 0 || size_t(length) >= vantrel::kPropertyValueBytes || value[length] != '\0' ||
          std::strlen(value) != size_t(length))
        __builtin_trap();
      if (length > 0 && text.find(std::string(key.c_str()) + "=" + value) == std::string_view::npos)
        __builtin_trap();
    }
    return 0;
  }

  const std::string shot = folder + "/shot.png";
  checkTarget(vantrel::desktop::screenshotRequestTarget(shot, std::string(text)), folder);
  writeFile(shot + ".req", text);
  checkTarget(vantrel::desktop::takeScreenshotRequest(shot), folder);
  if (access((shot + ".req").c_str(), F_OK) == 0) __builtin_trap();  // the request is consumed
  return 0;
}
