// Fuzz target: merging the style sheets a document links, over a folder that
// holds two sheets ("a.rcss", "b.rcss").
// fuzz-links: vantrel_ui
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "ui/src/integration/file_interface.h"

namespace {

// The sheets' folder, removed when the process ends.
struct SheetFolder {
  SheetFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "vantrel-fuzz-XXXXXX").string();
    if (!mkdtemp(pattern.data())) return;
    path = pattern;
    std::ofstream(path + "/a.rcss") << "div { width: 1px; }";
    std::ofstream(path + "/b.rcss") << "p { color: #fff; }";
  }
  ~SheetFolder() {
    std::error_code ec;
    if (!path.empty()) std::filesystem::remove_all(path, ec);
  }
  std::string path;
};

const std::string& folder() {
  static SheetFolder sheets;
  return sheets.path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (folder().empty()) return 0;
  vantrel::ui::mergedStyleSheets() = {};  // keep the process-wide store small
  std::string text(reinterpret_cast<const char*>(data), size);
  const std::string original = text;
  if (vantrel::ui::mergeStyleSheets(text, folder() + "/", folder())) {
    if (vantrel::ui::mergedStyleSheets().sheets.empty()) __builtin_trap();
  } else if (text != original) {
    __builtin_trap();  // a refused merge leaves the text as it was
  }
  return 0;
}
