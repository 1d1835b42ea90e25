// Fuzz target: loading the game data tables through a reader that serves five
// files cut from the input at the byte 0x00 0x1E separators (the character
// table, the item table, the visual change table and both skill effect
// tables), then asking every lookup of what was loaded.
// fuzz-links: vantrel_cook
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>

#include "assets/cook/game_data.h"
#include "assets/cook/model_lookup.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace vantrel::cook;
  const std::string input(reinterpret_cast<const char*>(data), size);
  const std::string folder(kTextDataFolder);
  const char* names[] = {"characterdata.txt", "itemdata.txt", "charactervisualchange.txt", "resinfo",
                         "skilleffect.txt"};
  std::map<std::string, std::string> files;
  size_t start = 0;
  for (size_t i = 0; i < 5 && start <= input.size(); ++i) {
    size_t end = input.find(std::string("\x00\x1E", 2), start);
    if (end == std::string::npos) end = input.size();
    const std::string path = i == 3 ? std::string("media/resinfo/skilleffect.txt") : folder + names[i];
    files[path] = input.substr(start, end - start);
    start = end + 2;
  }
  GameData game;
  game.textReader = [&files, &folder](const std::string& path) {
    const auto it = files.find(path);
    if (it != files.end()) return it->second;
    // A listed table file: serve the item text under any listed name.
    return path.size() > 64 ? std::string() : files[folder + "itemdata.txt"];
  };
  std::string error;
  if (!game.load("/fuzz", &error)) return 0;
  for (size_t i = 0; i < game.characterCount(); ++i) {
    const ResolvedModel model = resolveCharacterModel(game, &game.character(i));
    (void)model;
    (void)game.findAlternateModel(game.character(i).code);
    (void)game.visualModelsFor(game.character(i).code);
    (void)game.visualTextFor(game.character(i).code);
  }
  for (const ItemRow& item : game.items) {
    (void)itemModelFiles(item);
    (void)game.visualValuesFor(item);
  }
  for (const auto& [key, rows] : game.visualRowsByTypeKey) {
    for (size_t index : rows)
      if (index >= game.visualRowCount()) __builtin_trap();
  }
  return 0;
}
