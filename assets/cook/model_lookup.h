// Read-only questions over loaded game data: the model a character uses (its
// own or one inherited through link codes), the material set a clone uses,
// the model files of an item.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "assets/cook/game_data.h"

namespace vantrel::cook {

struct ResolvedModel {
  std::string modelPath;  // empty when the character has none
  bool modelIsCpd = false;
  std::string cloneTag;  // set only when the model came through a link code
};

// One material set of a parsed model resource: its number and the path of its
// material file.
struct MaterialSetEntry {
  int32_t number = 0;
  std::string materialPath;
};

// Follows link codes (a loop ends with an empty result) to the first row that
// names a model.
ResolvedModel resolveCharacterModel(const GameData& data, const CharacterRow* row);

// "clon" or "clone" with optional digits after the code's last underscore,
// lower-cased; empty otherwise.
std::string cloneTagOf(std::string_view code);

// The index of the first set whose material file's base name ends with "_"
// and the tag (or its clon/clone twin); `fallback` when none does.
int32_t materialSetIndex(const std::vector<MaterialSetEntry>& sets, std::string_view tag, int32_t fallback);

// None, the model path, or its "_l" and "_r" files for the two weapon types
// that come in two halves.
std::vector<std::string> itemModelFiles(const ItemRow& item);

// The packed key of an item's four type ids under which visual rows are
// grouped.
uint32_t packedTypeKey(const std::array<uint8_t, 4>& typeIds);

}  // namespace vantrel::cook
