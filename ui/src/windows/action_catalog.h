// The character actions ("actions.json" in the UI folder): id, icon and the
// key of the name, loaded on first use.
#pragma once

#include <string>
#include <vector>

namespace vantrel::ui {

struct ActionEntry {
  int id = 0;
  std::string icon;
  std::string nameKey;
};

struct ActionCatalog {
  std::vector<ActionEntry> entries;
  bool loaded = false;
  const ActionEntry* find(int id) const;
};

// The folder the catalogue is read from (the UI folder); set by the UI start-up.
void setActionCatalogFolder(const std::string& folder);
// The catalogue, read from "<folder>/actions.json" on first use: an array of
// {"id", "icon", "name"} objects; entries without a positive id are skipped.
ActionCatalog& actionCatalog();

}  // namespace vantrel::ui
