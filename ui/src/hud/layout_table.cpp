#include "ui/src/hud/layout_table.h"

#include "ui/src/system/ui_fonts.h"

namespace vantrel::ui {

LayoutTable* currentLayoutTable = nullptr;

LayoutTable::~LayoutTable() {
  if (currentLayoutTable == this) currentLayoutTable = nullptr;
}

bool LayoutTable::load(const std::string& path) {
  const std::vector<uint8_t> bytes = readWholeFile(path);
  if (bytes.empty()) return false;
  std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
  std::optional<net::Json> root = net::Json::parse(text);
  if (!root || root->type != net::Json::Type::Object) return false;
  root_ = std::move(*root);
  loaded_ = true;
  return true;
}

const net::Json* LayoutTable::find(std::string_view name) const {
  return loaded_ ? root_.find(name) : nullptr;
}

}  // namespace vantrel::ui
