#include "app/scene.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace {

// The stick vector of the held direction keys in client-area orientation
// (x to the right, y downwards, as a touch stick's finger offset), of length 1
// whenever any direction is deflected, so diagonals are as fast as straight moves.
void blockVector(const KeyboardMoveBlock& block, float& x, float& y) {
  float dx = static_cast<float>((block.right ? 1 : 0) - (block.left ? 1 : 0));
  float dy = static_cast<float>((block.down ? 1 : 0) - (block.up ? 1 : 0));
  if (dx != 0.0f && dy != 0.0f) {
    const float inv = 1.0f / std::sqrt(2.0f);
    dx *= inv;
    dy *= inv;
  }
  x = dx;
  y = dy;
}

uint8_t* directionFlag(std::string_view name, bool wasd, KeyboardMoveBlock& block) {
  if (name == "ArrowUp" || (wasd && name == "KeyW")) return &block.up;
  if (name == "ArrowDown" || (wasd && name == "KeyS")) return &block.down;
  if (name == "ArrowLeft" || (wasd && name == "KeyA")) return &block.left;
  if (name == "ArrowRight" || (wasd && name == "KeyD")) return &block.right;
  return nullptr;
}

// Quick-slot index of a digit-row key, -1 for other keys.
int digitSlot(std::string_view name) {
  if (name.size() == 6 && name.substr(0, 5) == "Digit" && name[5] >= '0' && name[5] <= '9')
    return name[5] == '0' ? 9 : name[5] - '1';
  if (name == "Minus") return 10;
  if (name == "Equal") return 11;
  return -1;
}

// "F" followed by one or two characters starting with a digit, or "Key" and one more.
bool isFunctionOrLetterKey(std::string_view name) {
  if ((name.size() == 2 || name.size() == 3) && name[0] == 'F' && name[1] >= '0' && name[1] <= '9') return true;
  return name.size() == 4 && name.substr(0, 3) == "Key";
}

}  // namespace

bool Scene::mapKey(std::string_view name, bool down, bool repeat, int modifiers, KeyboardMoveBlock& block,
                   const KeyMapOptions& options) {
  const bool modifierHeld =
      (modifiers & kModControl) != 0 || (options.modifierSensitive && (modifiers & (kModAlt | kModMeta)) != 0);

  if (uint8_t* flag = directionFlag(name, options.wasd, block)) {
    const bool modifiedPress = down && modifierHeld && options.modifierSensitive;
    if (modifiedPress) return false;
    *flag = down ? 1 : 0;
    float x = 0.0f;
    float y = 0.0f;
    blockVector(block, x, y);
    if (x != block.x || y != block.y) {
      block.x = x;
      block.y = y;
      stick(x, y);
    }
    return true;
  }

  if (!down) return false;
  if (name == "Escape") {
    if (!repeat) navigateBack();
    return true;
  }
  if (name == "Enter" || name == "NumpadEnter") {
    openChat();
    return true;
  }
  if (int slot = digitSlot(name); slot >= 0 && !modifierHeld) {
    if (!repeat) digitKey(slot);
    return true;
  }
  if (isFunctionOrLetterKey(name) && !modifierHeld) {
    const bool reservedKey = name == "F5" || name == "F11" || name == "F12";
    if (!(options.reserveKeys && reservedKey)) {
      if (repeat) return true;
      char shortName[8] = {};
      std::memcpy(shortName, name.data(), std::min<size_t>(name.size(), 7));
      return functionKey(shortName);
    }
  }
  return false;
}

std::map<std::string, SceneFactory>& SceneRegistry::instance() {
  static std::map<std::string, SceneFactory> registry;
  return registry;
}

void SceneRegistry::registerScene(const char* name, SceneFactory factory) {
  instance()[name ? name : ""] = std::move(factory);
}

std::unique_ptr<Scene> SceneRegistry::create(const std::string& name) {
  auto& registry = instance();
  auto it = registry.find(name);
  if (it == registry.end() || !it->second) return nullptr;
  return it->second();
}

bool isBundleDataDir(const std::string& path) {
  if (path.empty()) return false;
  std::error_code ec;
  return std::filesystem::is_regular_file(std::filesystem::path(path) / "bundle.json", ec);
}
