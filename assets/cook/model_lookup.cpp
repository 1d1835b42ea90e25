#include "assets/cook/model_lookup.h"

#include <algorithm>
#include <unordered_set>

#include "core/text.h"

namespace vantrel::cook {
namespace {

bool allDigits(std::string_view text) {
  return std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

bool startsWith(std::string_view text, std::string_view prefix) {
  return text.substr(0, prefix.size()) == prefix;
}

}  // namespace

ResolvedModel resolveCharacterModel(const GameData& data, const CharacterRow* row) {
  ResolvedModel result;
  if (!row) return result;
  const CharacterRow* start = row;
  std::unordered_set<std::string> visited;
  while (true) {
    if (!row->modelPath.empty()) {
      result.modelPath = row->modelPath;
      result.modelIsCpd = row->modelIsCpd;
      if (!visited.empty()) result.cloneTag = cloneTagOf(start->code);
      return result;
    }
    if (row->linkCode.empty() || !visited.insert(row->code).second) return result;
    row = data.findCharacter(row->linkCode);
    if (!row) return result;
  }
}

const AlternateModel* GameData::findAlternateModel(std::string_view code) const {
  std::string key(code);
  const CharacterRow* row = findCharacter(key);
  std::unordered_set<std::string> visited;
  while (true) {
    if (const auto it = alternateModels.find(key); it != alternateModels.end()) return &it->second;
    if (!row || row->linkCode.empty() || !visited.insert(key).second) return nullptr;
    key = row->linkCode;
    row = findCharacter(key);
  }
}

std::string cloneTagOf(std::string_view code) {
  const std::string lower = asciiLower(code);
  const size_t underscore = lower.rfind('_');
  if (underscore == std::string::npos) return {};
  const std::string tail = lower.substr(underscore + 1);
  if (tail.size() < 4 || !startsWith(tail, "clon")) return {};
  if (tail.size() == 4) return tail;
  const size_t from = tail[4] == 'e' ? 5 : 4;
  return allDigits(std::string_view(tail).substr(from)) ? tail : std::string();
}

int32_t materialSetIndex(const std::vector<MaterialSetEntry>& sets, std::string_view tag, int32_t fallback) {
  std::string t = asciiLower(tag);
  t.erase(0, t.find_first_not_of('_') == std::string::npos ? t.size() : t.find_first_not_of('_'));
  if (t.empty() || sets.empty()) return fallback;
  std::vector<std::string> candidates = {t};
  if (startsWith(t, "clon") && allDigits(std::string_view(t).substr(4)))
    candidates.push_back("clone" + t.substr(4));
  if (t.size() >= 5 && startsWith(t, "clone") && allDigits(std::string_view(t).substr(5)))
    candidates.push_back("clon" + t.substr(5));
  for (size_t i = 0; i < sets.size(); ++i) {
    std::string base = sets[i].materialPath;
    std::replace(base.begin(), base.end(), '\\', '/');
    if (const size_t slash = base.rfind('/'); slash != std::string::npos) base.erase(0, slash + 1);
    base = asciiLower(base);
    if (base.size() >= 4 && base.compare(base.size() - 4, 4, ".bmt") == 0) base.resize(base.size() - 4);
    for (const std::string& c : candidates) {
      if (base.size() > c.size() && base.compare(base.size() - c.size(), c.size(), c) == 0 &&
          base[base.size() - c.size() - 1] == '_')
        return static_cast<int32_t>(i);
    }
  }
  return fallback;
}

std::vector<std::string> itemModelFiles(const ItemRow& item) {
  if (item.modelPath.empty()) return {};
  const auto& t = item.typeIds;
  if (t[0] == 3 && t[1] == 1 && t[2] == 6 && (t[3] == 9 || t[3] == 13)) {
    std::string stem = item.modelPath;
    if (endsWithIgnoreCase(stem, ".bsr")) stem.resize(stem.size() - 4);
    return {stem + "_l.bsr", stem + "_r.bsr"};
  }
  return {item.modelPath};
}

uint32_t packedTypeKey(const std::array<uint8_t, 4>& t) {
  return static_cast<uint32_t>((t[0] & 7) << 2 | (t[1] & 3) << 5 | (t[2] & 15) << 7 | (t[3] & 31) << 11);
}

std::vector<std::string> GameData::visualModelsFor(std::string_view code) const {
  std::vector<std::string> models;
  if (code.empty()) return models;
  for (const VisualRow& row : visualRows) {
    if (row.kind != 4 || row.name != code) continue;
    const std::string& model = row.maleModelPath.empty() ? row.femaleModelPath : row.maleModelPath;
    if (!model.empty() && std::find(models.begin(), models.end(), model) == models.end())
      models.push_back(model);
  }
  return models;
}

std::string GameData::visualTextFor(std::string_view code) const {
  if (code.empty()) return {};
  for (const VisualRow& row : visualRows) {
    if (row.kind == 4 && row.name == code && !row.text18.empty()) return row.text18;
  }
  return {};
}

size_t GameData::pickVisualRow(const std::vector<size_t>& rows, uint32_t parity) const {
  for (size_t index : rows) {
    if ((parseUnsigned(visualRows[index].refTexts[0]) & 1u) == parity) return index;
  }
  return rows.front();
}

std::array<int32_t, 4> GameData::visualValuesFor(const ItemRow& item) const {
  const auto it = visualRowsByTypeKey.find(packedTypeKey(item.typeIds));
  if (it == visualRowsByTypeKey.end() || it->second.empty()) return {0, 0, 0, 250};
  std::vector<size_t> candidates;
  if (item.itemValue130 > 0) {
    for (size_t index : it->second) {
      if (parseUnsigned(visualRows[index].refTexts[1]) == static_cast<uint32_t>(item.itemValue130))
        candidates.push_back(index);
    }
  }
  if (candidates.empty()) candidates = it->second;
  return visualRows[pickVisualRow(candidates, item.itemFlag7 ? 1u : 0u)].visualValues;
}

}  // namespace vantrel::cook
