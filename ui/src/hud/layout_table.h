// The window layout table ("layouts.json" or, on the desktop,
// "pc/layouts_pc.json"): window names to their layout records, kept as the
// parsed JSON object.
//
// FIXME: only loading and the current-table slot exist; the record readers
// come with the HUD's own work.
#pragma once

#include <string>

#include "core/json.h"

namespace vantrel::ui {

class LayoutTable {
 public:
  LayoutTable() = default;
  LayoutTable(const LayoutTable&) = delete;
  LayoutTable& operator=(const LayoutTable&) = delete;
  // Clears currentLayoutTable when it points here.
  ~LayoutTable();

  // False, leaving the table as it was, when the file cannot be read or is
  // not a JSON object.
  bool load(const std::string& path);
  bool loaded() const { return loaded_; }
  // The record of a window name; null when none.
  const net::Json* find(std::string_view name) const;

 private:
  net::Json root_;
  bool loaded_ = false;
};

// The table the UI loaded last; null when none.
extern LayoutTable* currentLayoutTable;

}  // namespace vantrel::ui
