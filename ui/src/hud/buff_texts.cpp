#include "ui/src/hud/buff_texts.h"

#include <mutex>
#include <optional>

#include "core/json.h"
#include "core/text.h"
#include "core/text_files.h"

namespace vantrel::ui {
namespace {

// A number as a non-negative 32-bit value: integers as they are, other
// numbers truncated toward zero, anything else 0.
int32_t nonNegative32(const net::Json& value) {
  if (value.type == net::Json::Type::Int)
    return value.intValue < 0 ? 0 : saturatingCast<int32_t>(double(value.intValue));
  if (value.type == net::Json::Type::Double)
    return value.doubleValue < 0 ? 0 : saturatingCast<int32_t>(value.doubleValue);
  return 0;
}

BuffText buffTextOf(const net::Json& value) {
  BuffText entry;
  if (value.type != net::Json::Type::Object) return entry;
  if (const net::Json* n = value.find("n"); n && n->type == net::Json::Type::String)
    entry.name = n->stringValue;
  if (const net::Json* d = value.find("d"); d && d->type == net::Json::Type::String)
    entry.description = d->stringValue;
  if (const net::Json* e = value.find("e"); e && e->type == net::Json::Type::Array) {
    entry.effectTexts.reserve(e->arrayValue.size());
    for (const net::Json& text : e->arrayValue)
      entry.effectTexts.push_back(text.type == net::Json::Type::String ? text.stringValue : std::string());
  }
  if (const net::Json* t = value.find("t")) entry.durationMs = nonNegative32(*t);
  if (const net::Json* p = value.find("p"); p && p->type == net::Json::Type::Array) {
    entry.params.reserve(p->arrayValue.size());
    for (const net::Json& param : p->arrayValue) entry.params.push_back(nonNegative32(param));
  }
  return entry;
}

struct BuffTextStore {
  std::mutex mutex;
  BuffTextMap entries;
  std::string lastDir;
};

BuffTextStore& store() {
  static BuffTextStore instance;
  return instance;
}

}  // namespace

bool parseBuffTexts(std::string_view text, BuffTextMap& out) {
  const std::optional<net::Json> root = net::Json::parse(text);
  if (!root || root->type != net::Json::Type::Object) return false;
  for (const auto& [key, value] : root->objectValue) out[key] = buffTextOf(value);
  return true;
}

const BuffText* buffTextTable(const std::string& dataDir, const std::string& key) {
  BuffTextStore& table = store();
  std::lock_guard<std::mutex> lock(table.mutex);
  if (table.entries.empty() && !dataDir.empty() && dataDir != table.lastDir) {
    table.lastDir = dataDir;
    std::string text;
    if (!readWholeFile(dataDir + "/bufftext_en.json", text)) text.clear();
    parseBuffTexts(text, table.entries);
  }
  auto it = table.entries.find(key);
  return it == table.entries.end() ? nullptr : &it->second;
}

float buffDurationSeconds(const std::string& dataDir, const std::string& key) {
  const BuffText* entry = buffTextTable(dataDir, key);
  return entry ? float(entry->durationMs) / 1000.0f : 0.0f;
}

void resetBuffTextTableForTest() {
  BuffTextStore& table = store();
  std::lock_guard<std::mutex> lock(table.mutex);
  table.entries.clear();
  table.lastDir.clear();
}

}  // namespace vantrel::ui
