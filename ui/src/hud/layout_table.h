// The layout table: every control of every classic window, read from one JSON
// document (file -> section -> control id -> control) and looked up by file,
// section and control id. The UI core owns one table and loads it at start-up
// and when a game is attached; currentLayoutTable points at it after a
// successful load. Main thread only.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace vantrel::ui {

struct ClassicControl {
  std::string className;                                 // "c"
  std::array<float, 4> rect{0, 0, 0, 0};                 // "r": x, y, width, height (dp)
  std::string texture;                                   // "d"
  std::string textId;                                    // "t"
  std::array<float, 4> textInsets{0, 0, 0, 0};           // "cr": left, top, right, bottom
  int32_t hAlign = 0;                                    // "ha": 0 left, 1 centre, 2 right
  int32_t vAlign = 0;                                    // "va": 1 centres vertically
  int32_t fontIndex = 0;                                 // "fi"
  bool hasFontColor = false;                             // "fc"
  std::array<uint8_t, 4> fontColor{255, 255, 255, 255};  // alpha, red, green, blue
  bool hasUv = false;                                    // "uv"
  std::array<float, 4> uv{0, 0, 1, 1};                   // u0, v0, u1, v1
  int32_t style = 0;                                     // "st"
  bool valid = false;                                    // read from the file
};

class LayoutTable {
 public:
  LayoutTable() = default;
  LayoutTable(const LayoutTable&) = delete;
  LayoutTable& operator=(const LayoutTable&) = delete;
  // Clears currentLayoutTable when it points here.
  ~LayoutTable();

  // Replaces the content with the file's; true when at least one control was
  // stored. A file that cannot be read, text that is not a JSON object or an
  // object without controls leaves the table empty.
  bool load(const std::string& path);
  // The same on the document's text.
  bool loadText(std::string_view text);

  const ClassicControl* find(std::string_view file, std::string_view section, std::string_view id) const;
  // The control of the file's "Create" section, else a shared default control
  // (valid false).
  const ClassicControl& createEntry(std::string_view file, std::string_view id) const;
  // The section's controls in file order; empty for an unknown section.
  std::vector<std::pair<std::string, const ClassicControl*>> section(std::string_view file,
                                                                     std::string_view section) const;

  size_t size() const { return controls_.size(); }

 private:
  std::unordered_map<std::string, ClassicControl> controls_;
  std::unordered_map<std::string, std::vector<std::string>> sections_;
};

// The table in use; null before the first successful load.
extern LayoutTable* currentLayoutTable;

}  // namespace vantrel::ui
