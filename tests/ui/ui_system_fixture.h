// A UI folder made by the test (Debian's Liberation faces, optional string
// tables, documents and packs) and a UiSystem started on it over the no-op
// renderer, with standard error captured around the start.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "core/text.h"
#include "game/text/string_pack_writer.h"
#include "game/text/string_table.h"
#include "gfx/gfx.h"
#include "rml/interfaces.h"
#include "ui/src/system/ui_system.h"
#include "ui/src/system/ui_system_impl.h"
#include "ui_fixtures.h"

namespace vantrel::ui::test {

inline const std::string kLiberationDir = "/usr/share/fonts/truetype/liberation2";

// The code points of the texts, in first-use order, for a pack's word run.
inline std::vector<uint32_t> textCodepoints(const std::vector<std::pair<std::string, std::string>>& texts) {
  std::vector<uint32_t> words;
  for (const auto& [key, text] : texts) {
    size_t i = 0;
    while (i < text.size()) {
      const uint32_t c = uint32_t(decodeUtf8(text, i));
      bool seen = false;
      for (uint32_t w : words) seen = seen || w == c;
      if (!seen) words.push_back(c);
    }
  }
  return words;
}

class UiFolderTest : public ::testing::Test {
 protected:
  void SetUp() override { startNoopRenderer(1280, 720); }
  void TearDown() override { gfx::shutdown(); }

 public:
  std::string uiDir() const { return data.file("ui"); }
  void copyFonts(bool bold = true) {
    std::filesystem::create_directories(data.path() / "ui" / "fonts");
    std::filesystem::copy_file(kLiberationDir + "/LiberationSans-Regular.ttf",
                               data.path() / "ui" / "fonts" / "LiberationSans-Regular.ttf",
                               std::filesystem::copy_options::overwrite_existing);
    if (bold)
      std::filesystem::copy_file(kLiberationDir + "/LiberationSans-Bold.ttf",
                                 data.path() / "ui" / "fonts" / "LiberationSans-Bold.ttf",
                                 std::filesystem::copy_options::overwrite_existing);
  }
  void writeStrings(const std::string& relative,
                    const std::vector<std::pair<std::string, std::string>>& texts, bool withWords = true) {
    data.write("ui/" + relative, game::encodeStringPackWithWords(
                                     texts, withWords ? textCodepoints(texts) : std::vector<uint32_t>{}));
  }
  // Serves the folder's files only (no built-in documents), so a test's own
  // "hud/hud.rml" is the one loaded.
  void useDiskFiles(UiSystem& ui) {
    diskFiles = std::make_unique<rml::DiskFileInterface>(uiDir());
    ui.impl().fileInterfaceOverride = diskFiles.get();
  }
  // Starts the UI with standard error captured into `err`.
  bool start(UiSystem& ui, int width = 1280, int height = 720) {
    ::testing::internal::CaptureStderr();
    const bool ok = ui.init(uiDir(), width, height, 0, 0, 0, 0);
    err = ::testing::internal::GetCapturedStderr();
    return ok;
  }
  size_t countIn(const std::string& text) const {
    size_t n = 0;
    for (size_t at = err.find(text); at != std::string::npos; at = err.find(text, at + 1)) ++n;
    return n;
  }

  TempDir data;
  std::unique_ptr<rml::DiskFileInterface> diskFiles;
  std::string err;
};

}  // namespace vantrel::ui::test
