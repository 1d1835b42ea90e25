// The presentation of items lying on the ground: a prop and effects per drop.
// Held by the world scene, which loads its table ("ground_drops.tsv" of the
// actor folder: "M" model lines, "I" item-to-model lines, "E" effect lines)
// during the world data load.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

namespace vantrel_app {

class GroundDropFx {
 public:
  struct Effect {
    std::string name;
    float offset[3] = {0, 0, 0};
    float angle[3] = {0, 0, 0};
    bool rotate = false;
    bool disabled = false;
  };

  // Clears both tables and reads dir + "/ground_drops.tsv"; false when the
  // file cannot be read or no item got a model.
  bool load(const std::string& dir);
  // Clears both tables and fills them from the text; true when at least one
  // item code got a model.
  bool parse(const std::string& text);

  // The model of an item code, null when none.
  const std::string* modelOf(const std::string& itemCode) const;
  const std::vector<Effect>* effectsOf(const std::string& model) const;

  // Forgets every presented drop without touching the renderer (its GPU state
  // is already gone).
  void clearCache() { presented.clear(); }

  std::map<int64_t, int> presented;  // drop entity id -> prop id

 private:
  std::unordered_map<std::string, std::string> itemModels_;
  std::unordered_map<std::string, std::vector<Effect>> modelEffects_;
};

}  // namespace vantrel_app
