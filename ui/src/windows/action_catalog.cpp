#include "ui/src/windows/action_catalog.h"

#include "core/json.h"
#include "core/text.h"
#include "ui/src/system/ui_fonts.h"

namespace vantrel::ui {

namespace {
std::string gActionFolder;
ActionCatalog gActionCatalog;
}  // namespace

const ActionEntry* ActionCatalog::find(int id) const {
  for (const ActionEntry& entry : entries)
    if (entry.id == id) return &entry;
  return nullptr;
}

void setActionCatalogFolder(const std::string& folder) {
  if (folder == gActionFolder) return;
  gActionFolder = folder;
  gActionCatalog = ActionCatalog{};
}

ActionCatalog& actionCatalog() {
  if (gActionCatalog.loaded || gActionFolder.empty()) return gActionCatalog;
  gActionCatalog.loaded = true;
  const std::vector<uint8_t> bytes = readWholeFile(gActionFolder + "/actions.json");
  std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
  const std::optional<net::Json> root = net::Json::parse(text);
  if (!root || root->type != net::Json::Type::Array) return gActionCatalog;
  for (const net::Json& item : root->arrayValue) {
    if (item.type != net::Json::Type::Object) continue;
    ActionEntry entry;
    entry.id = saturatingCast<int>(net::Json::numberOr(item.find("id"), 0));
    if (entry.id <= 0) continue;
    entry.icon = net::jsonString(item.find("icon"));
    entry.nameKey = net::jsonString(item.find("name"));
    gActionCatalog.entries.push_back(std::move(entry));
  }
  return gActionCatalog;
}

}  // namespace vantrel::ui
