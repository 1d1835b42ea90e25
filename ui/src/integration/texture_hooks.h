// Texture creation for the UI. The UI creates its textures through two hooks
// that default to the renderer's own calls; the app installs the texture
// adapter's entry points when graphics start (the adapter converts ETC2 data
// for GPUs without it), so ui/ never reaches into the app.
#pragma once

#include <cstdint>

#include "gfx/gfx.h"

namespace vantrel::ui {

using CreateTexture2DHook = gfx::TextureHandle (*)(uint16_t width, uint16_t height, bool hasMips,
                                                   uint16_t numLayers, gfx::TextureFormat format,
                                                   uint64_t flags, const gfx::Memory* mem);
using UpdateTexture2DHook = void (*)(gfx::TextureHandle handle, uint16_t layer, uint8_t mip, uint16_t x,
                                     uint16_t y, uint16_t width, uint16_t height, const gfx::Memory* mem,
                                     uint16_t pitch);
using IsTextureValidHook = bool (*)(uint16_t depth, bool cubeMap, uint16_t numLayers,
                                    gfx::TextureFormat format, uint64_t flags);

// Installs the two entry points; a null one restores gfx's own call. Main
// thread, before the UI creates textures.
void setTextureHooks(CreateTexture2DHook create, IsTextureValidHook isValid);

// Installs the update entry point; null restores gfx's own call.
void setTextureUpdateHook(UpdateTexture2DHook update);

// Creates a 2D texture through the installed hook; an invalid handle on failure.
gfx::TextureHandle adaptedCreateTexture2D(uint16_t width, uint16_t height, bool hasMips, uint16_t numLayers,
                                          gfx::TextureFormat format, uint64_t flags, const gfx::Memory* mem);
// Updates a rectangle of a texture through the installed hook.
void adaptedUpdateTexture2D(gfx::TextureHandle handle, uint16_t layer, uint8_t mip, uint16_t x, uint16_t y,
                            uint16_t width, uint16_t height, const gfx::Memory* mem, uint16_t pitch);
// Whether such a texture can be created (through the installed hook).
bool adaptedIsTextureValid(uint16_t depth, bool cubeMap, uint16_t numLayers, gfx::TextureFormat format,
                           uint64_t flags);

}  // namespace vantrel::ui
