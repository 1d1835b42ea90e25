#include "app/world/feedback/ground_drops.h"

#include "app/world/item_tables.h"
#include "core/file_bytes.h"
#include "game/settings/number_text.h"

namespace vantrel_app {

namespace {

std::vector<std::string_view> tabFields(std::string_view line) {
  std::vector<std::string_view> fields;
  size_t start = 0;
  while (true) {
    const size_t tab = line.find('\t', start);
    fields.push_back(
        line.substr(start, tab == std::string_view::npos ? std::string_view::npos : tab - start));
    if (tab == std::string_view::npos) return fields;
    start = tab + 1;
  }
}

}  // namespace

bool GroundDropFx::load(const std::string& dir) {
  itemModels_.clear();
  modelEffects_.clear();
  std::string text;
  if (vantrel::readWholeFile(dir + "/ground_drops.tsv", vantrel::kMaxLoadedFileBytes, text) !=
      vantrel::FileReadStatus::ok) {
    return false;
  }
  return parse(text);
}

bool GroundDropFx::parse(const std::string& text) {
  itemModels_.clear();
  modelEffects_.clear();
  std::vector<std::string> models;
  std::vector<std::pair<std::string, uint32_t>> items;
  forEachTableLine(text, [&](std::string_view line) {
    if (line.size() <= 2 || line[0] == '#') return;
    const std::vector<std::string_view> f = tabFields(line);
    if (f[0] == "M" && f.size() >= 2) {
      models.emplace_back(f[1]);
    } else if (f[0] == "I" && f.size() >= 3) {
      items.emplace_back(std::string(f[1]), vantrel::game::leadingUint32(f[2]));
    } else if (f[0] == "E" && f.size() >= 12) {
      Effect effect;
      effect.name = std::string(f[2]);
      for (int i = 0; i < 3; ++i) {
        effect.offset[i] = static_cast<float>(vantrel::game::leadingDouble(f[3 + i]));
        effect.angle[i] = static_cast<float>(vantrel::game::leadingDouble(f[6 + i]));
      }
      effect.rotate = f[9] == "1";
      effect.disabled = f[11] == "1";
      modelEffects_[std::string(f[1])].push_back(std::move(effect));
    }
  });
  for (const auto& [code, index] : items) {
    if (index < models.size()) itemModels_[code] = models[index];
  }
  return !itemModels_.empty();
}

const std::string* GroundDropFx::modelOf(const std::string& itemCode) const {
  auto it = itemModels_.find(itemCode);
  return it == itemModels_.end() ? nullptr : &it->second;
}

const std::vector<GroundDropFx::Effect>* GroundDropFx::effectsOf(const std::string& model) const {
  auto it = modelEffects_.find(model);
  return it == modelEffects_.end() ? nullptr : &it->second;
}

}  // namespace vantrel_app
