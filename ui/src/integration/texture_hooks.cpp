#include "ui/src/integration/texture_hooks.h"

namespace vantrel::ui {
namespace {

struct Hooks {
  CreateTexture2DHook create = &gfx::createTexture2D;
  IsTextureValidHook isValid = &gfx::isTextureValid;
  UpdateTexture2DHook update = &gfx::updateTexture2D;
};

Hooks& hooks() {
  static Hooks h;
  return h;
}

}  // namespace

void setTextureHooks(CreateTexture2DHook create, IsTextureValidHook isValid) {
  hooks().create = create ? create : &gfx::createTexture2D;
  hooks().isValid = isValid ? isValid : &gfx::isTextureValid;
}

gfx::TextureHandle adaptedCreateTexture2D(uint16_t width, uint16_t height, bool hasMips, uint16_t numLayers,
                                          gfx::TextureFormat format, uint64_t flags, const gfx::Memory* mem) {
  return hooks().create(width, height, hasMips, numLayers, format, flags, mem);
}

void setTextureUpdateHook(UpdateTexture2DHook update) {
  hooks().update = update ? update : &gfx::updateTexture2D;
}

void adaptedUpdateTexture2D(gfx::TextureHandle handle, uint16_t layer, uint8_t mip, uint16_t x, uint16_t y,
                            uint16_t width, uint16_t height, const gfx::Memory* mem, uint16_t pitch) {
  hooks().update(handle, layer, mip, x, y, width, height, mem, pitch);
}

bool adaptedIsTextureValid(uint16_t depth, bool cubeMap, uint16_t numLayers, gfx::TextureFormat format,
                           uint64_t flags) {
  return hooks().isValid(depth, cubeMap, numLayers, format, flags);
}

}  // namespace vantrel::ui
