#include "ui/src/hud/layout_table.h"

#include <cmath>
#include <optional>

#include "core/json.h"
#include "core/text.h"
#include "core/text_files.h"

namespace vantrel::ui {
namespace {

using net::Json;

std::string joinKey(std::string_view a, std::string_view b) {
  std::string key;
  key.reserve(a.size() + b.size() + 1);
  key += a;
  key += '|';
  key += b;
  return key;
}

std::string joinKey(std::string_view a, std::string_view b, std::string_view c) {
  std::string key = joinKey(a, b);
  key += '|';
  key += c;
  return key;
}

float floatOf(const Json& v) {
  if (v.type == Json::Type::Int) return float(v.intValue);
  if (v.type == Json::Type::Double) return float(v.doubleValue);
  return 0;
}

// Integers as they are, floating numbers truncated toward zero, both
// saturating at the type's limits; anything else 0.
template <typename Int>
Int intOf(const Json& v) {
  if (v.type == Json::Type::Int) return saturatingCast<Int>(double(v.intValue));
  if (v.type == Json::Type::Double) return saturatingCast<Int>(std::trunc(v.doubleValue));
  return 0;
}

// A byte takes the low 8 bits of the whole value.
uint8_t byteOf(const Json& v) {
  if (v.type == Json::Type::Int) return uint8_t(uint64_t(v.intValue) & 0xFF);
  if (v.type == Json::Type::Double) return uint8_t(uint64_t(saturatingCast<int64_t>(v.doubleValue)) & 0xFF);
  return 0;
}

void readFloats(const Json* array, std::array<float, 4>& out, size_t minimum, bool* flag) {
  if (!array || array->type != Json::Type::Array || array->arrayValue.size() < minimum) return;
  const std::vector<Json>& items = array->arrayValue;
  for (size_t i = 0; i < 4 && i < items.size(); ++i) out[i] = floatOf(items[i]);
  if (flag) *flag = true;
}

ClassicControl controlOf(const Json& object) {
  ClassicControl control;
  control.valid = true;
  auto text = [&](const char* key, std::string& out) {
    if (const Json* v = object.find(key); v && v->type == Json::Type::String) out = v->stringValue;
  };
  auto integer = [&](const char* key, int32_t& out) {
    if (const Json* v = object.find(key)) out = intOf<int32_t>(*v);
  };
  text("c", control.className);
  text("d", control.texture);
  text("t", control.textId);
  readFloats(object.find("r"), control.rect, 2, nullptr);
  readFloats(object.find("cr"), control.textInsets, 4, nullptr);
  readFloats(object.find("uv"), control.uv, 4, &control.hasUv);
  if (const Json* fc = object.find("fc"); fc && fc->type == Json::Type::Array && fc->arrayValue.size() >= 4) {
    for (size_t i = 0; i < 4; ++i) control.fontColor[i] = byteOf(fc->arrayValue[i]);
    control.hasFontColor = true;
  }
  integer("ha", control.hAlign);
  integer("va", control.vAlign);
  integer("fi", control.fontIndex);
  integer("st", control.style);
  return control;
}

}  // namespace

LayoutTable* currentLayoutTable = nullptr;

LayoutTable::~LayoutTable() {
  if (currentLayoutTable == this) currentLayoutTable = nullptr;
}

bool LayoutTable::load(const std::string& path) {
  std::string text;
  if (!readWholeFile(path, text)) {
    controls_.clear();
    sections_.clear();
    return false;
  }
  return loadText(text);
}

bool LayoutTable::loadText(std::string_view text) {
  controls_.clear();
  sections_.clear();
  const std::optional<Json> root = Json::parse(text);
  if (!root || root->type != Json::Type::Object) return false;
  for (const auto& [fileName, file] : root->objectValue) {
    if (file.type != Json::Type::Object) continue;
    for (const auto& [sectionName, section] : file.objectValue) {
      if (section.type != Json::Type::Object) continue;
      for (const auto& [id, object] : section.objectValue) {
        if (object.type != Json::Type::Object) continue;
        std::string key = joinKey(fileName, sectionName, id);
        auto it = controls_.find(key);
        if (it == controls_.end()) {
          sections_[joinKey(fileName, sectionName)].push_back(id);
          controls_.emplace(std::move(key), controlOf(object));
        } else {
          it->second = controlOf(object);
        }
      }
    }
  }
  return !controls_.empty();
}

const ClassicControl* LayoutTable::find(std::string_view file, std::string_view section,
                                        std::string_view id) const {
  auto it = controls_.find(joinKey(file, section, id));
  return it == controls_.end() ? nullptr : &it->second;
}

const ClassicControl& LayoutTable::createEntry(std::string_view file, std::string_view id) const {
  static const ClassicControl kDefault;
  const ClassicControl* control = find(file, "Create", id);
  return control ? *control : kDefault;
}

std::vector<std::pair<std::string, const ClassicControl*>> LayoutTable::section(
    std::string_view file, std::string_view section) const {
  std::vector<std::pair<std::string, const ClassicControl*>> out;
  auto it = sections_.find(joinKey(file, section));
  if (it == sections_.end()) return out;
  out.reserve(it->second.size());
  for (const std::string& id : it->second) out.emplace_back(id, find(file, section, id));
  return out;
}

}  // namespace vantrel::ui
