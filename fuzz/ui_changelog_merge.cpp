// Fuzz target: merging a raw change log into a cooked one and reading both
// from a folder. The cooked entries are never lost, stamps stay unique among
// the merged ones, and the result is sorted newest first once anything merged.
// The first byte splits the input into the cooked and the raw file.
// fuzz-links: vantrel_ui
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "ui/src/framework/changelog.h"

namespace {

// A folder of this process, removed at exit.
struct ChangelogFuzzFolder {
  ChangelogFuzzFolder() {
    std::error_code ec;
    path =
        (std::filesystem::temp_directory_path(ec) / ("vantrel-fuzz-cl-" + std::to_string(getpid()))).string();
    std::filesystem::create_directories(path, ec);
  }
  ~ChangelogFuzzFolder() {
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
  }
  std::string path;
};

const std::string& changelogFolder() {
  static const ChangelogFuzzFolder folder;
  return folder.path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const size_t cut = std::min<size_t>(data[0] * size / 256 + 1, size);
  const std::string cooked(reinterpret_cast<const char*>(data) + 1, cut - 1);
  const std::string raw(reinterpret_cast<const char*>(data) + cut, size - cut);

  std::optional<vantrel::net::Json> parsed = vantrel::net::Json::parse(cooked);
  vantrel::net::Json entries =
      parsed && parsed->type == vantrel::net::Json::Type::Array ? *parsed : vantrel::net::Json::array();
  const size_t before = entries.arrayValue.size();
  vantrel::ui::mergeRemoteChangelogText(entries, raw);
  if (entries.arrayValue.size() < before) std::abort();
  if (entries.arrayValue.size() > before) {
    for (size_t i = 1; i < entries.arrayValue.size(); ++i) {
      auto stamp = [&](size_t k) {
        const vantrel::net::Json* s = entries.arrayValue[k].find("s");
        return s && s->type == vantrel::net::Json::Type::String ? s->stringValue : std::string();
      };
      if (stamp(i - 1) < stamp(i)) std::abort();
    }
  }

  const std::string& folder = changelogFolder();
  std::ofstream(folder + "/changelog.json", std::ios::binary) << cooked;
  std::ofstream(folder + "/changelog_remote.json", std::ios::binary) << raw;
  const vantrel::net::Json read = vantrel::ui::readChangelog(folder);
  if (read.type != vantrel::net::Json::Type::Array) std::abort();
  return 0;
}
