// Shared pieces of the tooltip tests: a window host with an optional string
// table and game state, a data folder with a buff text file, and the markup
// of tooltip lines and gaps.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "game/state/game_state.h"
#include "game/text/string_table.h"
#include "ui/src/framework/window_host.h"
#include "ui/src/hud/buff_texts.h"
#include "ui_fixtures.h"

namespace vantrel::ui::test {

// One "bt-l" line and the gap, as the tooltips write them.
inline std::string tipL(const std::string& text) {
  return "<div class=\"bt-l\">" + text + "</div>";
}
inline const std::string kTipGapRml = "<div class=\"bt-gap\"></div>";

// A buff parameter code: its name packed first character high.
constexpr int32_t tipCode(std::string_view name) {
  int32_t code = 0;
  for (char c : name) code = int32_t((uint32_t(code) << 8) | uint8_t(c));
  return code;
}

inline std::shared_ptr<game::StringTable> tipStrings(
    const std::vector<std::pair<std::string, std::string>>& texts) {
  auto table = std::make_shared<game::StringTable>();
  const std::vector<uint8_t> pack = game::encodeStringPack(texts);
  EXPECT_TRUE(table->loadBytes(pack.data(), pack.size()));
  return table;
}

class TooltipHostTest : public ::testing::Test {
 protected:
  void SetUp() override { resetBuffTextTableForTest(); }
  void TearDown() override { resetBuffTextTableForTest(); }

  // Writes bufftext_en.json into the data folder and points the host at it.
  void writeBuffTexts(const std::string& json) {
    dataDir.write("bufftext_en.json", json);
    host.dataDir = dataDir.path().string();
  }
  void useStrings(const std::vector<std::pair<std::string, std::string>>& texts) {
    strings = tipStrings(texts);
    host.strings = strings.get();
  }
  void useGame() { host.game = &game; }

  TempDir dataDir;
  WindowHost host;
  game::GameState game;
  std::shared_ptr<game::StringTable> strings;
};

}  // namespace vantrel::ui::test
