#include "app/placeholder_scene.h"

#include <algorithm>

#include "gfx/gfx.h"

namespace vantrel_app {

bool PlaceholderScene::init(const SceneContext& ctx) {
  context = ctx;
  return true;
}

bool PlaceholderScene::surfaceCreated(const SceneContext& ctx) {
  context = ctx;
  return true;
}

void PlaceholderScene::update(float dtSeconds) { seconds += dtSeconds; }

void PlaceholderScene::resize(int width, int height) {
  context.width = width;
  context.height = height;
}

void PlaceholderScene::render(int view, uint32_t width, uint32_t height) {
  const auto id = static_cast<gfx::ViewId>(view);
  gfx::setViewRect(id, 0, 0, static_cast<uint16_t>(std::min<uint32_t>(width, 0xFFFF)),
                   static_cast<uint16_t>(std::min<uint32_t>(height, 0xFFFF)));
  gfx::touch(id);
}

void PlaceholderScene::drawOverlay(int column, int row) {
  gfx::dbgTextPrintf(static_cast<uint16_t>(column), static_cast<uint16_t>(row), 0x0F, "Vantrel Native");
  gfx::dbgTextPrintf(static_cast<uint16_t>(column), static_cast<uint16_t>(row + 1), 0x0B,
                     "no world scene in this build  %dx%d  %.1f s", context.width, context.height, seconds);
}

void registerPlaceholderWorldScene() {
  if (SceneRegistry::instance().count("world")) return;
  SceneRegistry::registerScene("world", [] { return std::make_unique<PlaceholderScene>(); });
}

}  // namespace vantrel_app
