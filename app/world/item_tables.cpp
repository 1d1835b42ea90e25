#include "app/world/item_tables.h"

#include <cstdio>

#include "core/file_bytes.h"
#include "game/settings/number_text.h"
#include "render/effects/effect_system.h"

namespace vantrel_app {

namespace {

using vantrel::game::leadingDouble;
using vantrel::game::leadingInt;

float realOf(std::string_view field) {
  return static_cast<float>(leadingDouble(field));
}

std::string boneOf(std::string_view field) {
  return field == "-" ? std::string() : std::string(field);
}

// Splits on every tab; an empty field stays a field.
void splitTabs(std::string_view text, std::vector<std::string_view>& fields) {
  fields.clear();
  size_t start = 0;
  while (true) {
    const size_t tab = text.find('\t', start);
    if (tab == std::string_view::npos) {
      fields.push_back(text.substr(start));
      return;
    }
    fields.push_back(text.substr(start, tab - start));
    start = tab + 1;
  }
}

bool readWholeText(const std::string& path, std::string& out) {
  return vantrel::readWholeFile(path, vantrel::kMaxLoadedFileBytes, out) == vantrel::FileReadStatus::ok;
}

}  // namespace

void forEachTableLine(std::string_view text, const std::function<void(std::string_view)>& line) {
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view one = text.substr(start, end - start);
    if (!one.empty() && one.back() == '\r') one.remove_suffix(1);
    line(one);
    start = end + 1;
  }
}

bool parseEquipEffectRow(std::string_view text, EquipEffectRow& row) {
  std::vector<std::string_view> fields;
  splitTabs(text, fields);
  if (fields.size() < 11 || fields[0].empty()) return false;
  row.effect = std::string(fields[0]);
  row.bone = boneOf(fields[1]);
  row.offsetX = realOf(fields[2]);
  row.offsetY = realOf(fields[3]);
  row.offsetZ = realOf(fields[4]);
  row.rotationA = realOf(fields[5]);
  row.rotationB = realOf(fields[6]);
  row.rotationC = realOf(fields[7]);
  row.rotate = fields[8] == "1";
  row.delay = realOf(fields[9]) / 1000.0f;
  row.disabled = fields[10] == "1";
  return !row.disabled;
}

bool EquipEffectTable::load(const std::string& actorDir) {
  partRows_.clear();
  modelRows_.clear();
  std::string text;
  if (!readWholeText(actorDir + "/equip_effects.tsv", text)) return false;
  parse(text);
  return true;
}

bool EquipEffectTable::parse(std::string_view text) {
  partRows_.clear();
  modelRows_.clear();
  forEachTableLine(text, [this](std::string_view line) {
    if (line.size() <= 2 || (line[0] != 'A' && line[0] != 'B')) return;
    const size_t tab = line.find('\t', 2);
    if (tab == std::string_view::npos) return;
    EquipEffectRow row;
    if (!parseEquipEffectRow(line.substr(tab + 1), row)) return;
    Rows& rows = line[0] == 'A' ? partRows_ : modelRows_;
    rows[std::string(line.substr(2, tab - 2))].push_back(std::move(row));
  });
  return !partRows_.empty() || !modelRows_.empty();
}

bool EquipEffectTable::isLoaded() const {
  return !partRows_.empty() || !modelRows_.empty() || !webActorRoot_.empty();
}

void EquipEffectTable::setWebActorRoot(const std::string& root) {
  if (root != webActorRoot_) webActorRoot_ = root;
}

bool ItemGlowTable::load(const std::string& actorDir) {
  rows_.clear();
  std::string text;
  if (!readWholeText(actorDir + "/item_glow.tsv", text)) return false;
  parse(text);
  return true;
}

bool ItemGlowTable::parse(std::string_view text) {
  rows_.clear();
  std::vector<std::string_view> fields;
  forEachTableLine(text, [this, &fields](std::string_view line) {
    if (line.size() <= 2 || line[0] != 'G') return;
    splitTabs(line, fields);
    if (fields.size() < 11) return;
    ItemGlowRow row;
    row.effect = std::string(fields[2]);
    row.scale = realOf(fields[3]) / 100.0f;
    row.bone = boneOf(fields[4]);
    row.offsetX = realOf(fields[5]);
    row.offsetY = realOf(fields[6]);
    row.offsetZ = realOf(fields[7]);
    row.plusRange = fields[8] == "1";
    row.minPlus = leadingInt(fields[9]);
    row.maxPlus = leadingInt(fields[10]);
    rows_[std::string(fields[1])].push_back(std::move(row));
  });
  return !rows_.empty();
}

void ItemGlowTable::spawnGlow(ItemGlow& glow, vantrel::render::EffectSystem& effects) const {
  const vantrel::render::EffectSystem::Stats before = effects.stats();
  vantrel::render::EffectSystem::PlayParams params;
  params.first = true;
  params.second = true;
  params.third = false;
  params.value = 1.0f;
  params.priority = 0;
  vantrel::render::EffectTransform identity{};
  identity[0] = identity[5] = identity[10] = identity[15] = 1.0f;
  glow.handle = effects.play(glow.row.effect, identity, params);
  if (glow.handle != 0) effects.setFloat(glow.handle, 0.0f);
  if (!sink_) return;
  const vantrel::render::EffectSystem::Stats after = effects.stats();
  char scale[64];
  std::snprintf(scale, sizeof scale, "%f", static_cast<double>(glow.row.scale));
  std::string line = "glowdiag   spawn " + glow.row.effect;
  line += " bone " + (glow.row.bone.empty() ? std::string("-") : glow.row.bone);
  line += std::string(" scale ") + scale;
  line += " enchant " + std::to_string(glow.enchant);
  line += " prio " + std::to_string(params.priority);
  line += " handle " + std::to_string(glow.handle);
  line += " (refused +" + std::to_string(after.refusedPlays - before.refusedPlays);
  line += " failed +" + std::to_string(after.failedPlays - before.failedPlays);
  line += ", live effects " + std::to_string(after.liveInstances);
  line += " particles " + std::to_string(after.liveNodes) + ")";
  sink_(line);
}

}  // namespace vantrel_app
