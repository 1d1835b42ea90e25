// The two item presentation tables of the actor folder: equipment ambient
// effects ("/equip_effects.tsv", rows bound to an equipment part or an actor
// model) and item glow ("/item_glow.tsv", rows bound to an item key). The
// asset cook writes both; the world data load fills them and the per-frame
// presentation looks rows up by key.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace vantrel::render {
class EffectSystem;
}

namespace vantrel_app {

struct EquipEffectRow {
  std::string effect;
  std::string bone;  // empty: none
  float offsetX = 0.0f, offsetY = 0.0f, offsetZ = 0.0f;
  float rotationA = 0.0f, rotationB = 0.0f, rotationC = 0.0f;  // radians
  bool rotate = false;
  float delay = 0.0f;  // seconds
  bool disabled = false;
};

// Reads the tab-separated fields of one row (effect, bone, three offsets,
// three rotations, rotate, delay in ms, disabled). False with fewer than 11
// fields, an empty effect name, or a disabled row.
bool parseEquipEffectRow(std::string_view text, EquipEffectRow& row);

class EquipEffectTable {
 public:
  using Rows = std::unordered_map<std::string, std::vector<EquipEffectRow>>;

  // Empties the table and reads actorDir + "/equip_effects.tsv"; false when
  // the file cannot be read.
  bool load(const std::string& actorDir);
  // Empties the table and reads every line; true when a key was stored.
  bool parse(std::string_view text);
  // A key is held or the web actor root is set.
  bool isLoaded() const;
  void setWebActorRoot(const std::string& root);
  const std::string& webActorRoot() const { return webActorRoot_; }
  void setIdFilter(std::function<bool(uint32_t)> filter) { idFilter = std::move(filter); }

  const Rows& partRows() const { return partRows_; }
  const Rows& modelRows() const { return modelRows_; }

  std::function<bool(uint32_t)> idFilter;

 private:
  Rows partRows_;   // "A" rows by equipment part name
  Rows modelRows_;  // "B" rows by actor model text
  std::string webActorRoot_;
};

struct ItemGlowRow {
  std::string effect;
  float scale = 1.0f;
  std::string bone;  // empty: none
  float offsetX = 0.0f, offsetY = 0.0f, offsetZ = 0.0f;
  bool plusRange = false;
  int minPlus = 0;
  int maxPlus = 0;
};

// One glow to show: its row, the glowing item's enchant level and, once
// spawned, the effect's handle (0: none).
struct ItemGlow {
  ItemGlowRow row;
  uint8_t enchant = 0;
  uint32_t handle = 0;
};

class ItemGlowTable {
 public:
  using Rows = std::unordered_map<std::string, std::vector<ItemGlowRow>>;

  // Empties the table and reads actorDir + "/item_glow.tsv"; false when the
  // file cannot be read.
  bool load(const std::string& actorDir);
  // Empties the table and reads every line; true when a key was stored.
  bool parse(std::string_view text);
  void setDiagnosticSink(std::function<void(const std::string&)> sink) { sink_ = std::move(sink); }
  const std::function<void(const std::string&)>& diagnosticSink() const { return sink_; }
  // Plays the glow's effect (starting dark: the glow step raises it once the
  // piece shows) and stores its handle, 0 when the play failed; with the
  // diagnostic sink installed, hands it the "glowdiag   spawn" line.
  void spawnGlow(ItemGlow& glow, vantrel::render::EffectSystem& effects) const;
  void setIdFilter(std::function<bool(uint32_t)> filter) { idFilter = std::move(filter); }

  const Rows& rows() const { return rows_; }

  std::function<bool(uint32_t)> idFilter;

 private:
  Rows rows_;
  std::function<void(const std::string&)> sink_;
};

// Calls `line` for every "\n"-separated line of the text with a trailing "\r"
// removed.
void forEachTableLine(std::string_view text, const std::function<void(std::string_view)>& line);

}  // namespace vantrel_app
