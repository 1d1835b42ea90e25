// The texture adapter between the client's texture users and the renderer.
// Texture users create, check and update their 2D textures through it; it
// forwards to the renderer's entry points and counts what passes. The
// streaming subsystem fills in the ETC conversion workers behind the same
// calls; until then ETC data goes to the renderer as it is (the renderer
// decodes formats the driver lacks).
#pragma once

#include <cstdint>

#include "gfx/gfx.h"

namespace vantrel::gpu {

using CreateTexture2DFn = gfx::TextureHandle (*)(uint16_t width, uint16_t height, bool hasMips, uint16_t numLayers,
                                                 gfx::TextureFormat format, uint64_t flags, const gfx::Memory* mem);
using UpdateTexture2DFn = void (*)(gfx::TextureHandle handle, uint16_t layer, uint8_t mip, uint16_t x, uint16_t y,
                                   uint16_t width, uint16_t height, const gfx::Memory* mem, uint16_t pitch);
using IsTextureValidFn = bool (*)(uint16_t depth, bool cubeMap, uint16_t numLayers, gfx::TextureFormat format,
                                  uint64_t flags);

struct TextureAdapterStats {
  uint64_t etcCreated = 0;
  uint64_t etcUpdated = 0;
  uint64_t bcBytes = 0;
  uint64_t rgba8Bytes = 0;
  uint64_t etcBytes = 0;
  double workerMs = 0.0;
  double mainMs = 0.0;
};

// Worker count for `requested` (0 automatic): hardware threads - 1, 1 with
// fewer than three, at most 4.
uint32_t textureWorkerCount(uint32_t requested, uint32_t hardwareThreads);

// Stores the entry points and logs "texture adapter: sync|async, N workers".
void installTextureAdapter(CreateTexture2DFn create, UpdateTexture2DFn update, IsTextureValidFn isValid, bool async,
                           uint32_t workers);
void setTextureBcAllowed(bool allowed);
void setGlEtcConversion(bool convert);
bool textureBcAllowed();
bool glEtcConversion();

gfx::TextureHandle adapterCreateTexture2D(uint16_t width, uint16_t height, bool hasMips, uint16_t numLayers,
                                          gfx::TextureFormat format, uint64_t flags, const gfx::Memory* mem);
void adapterUpdateTexture2D(gfx::TextureHandle handle, uint16_t layer, uint8_t mip, uint16_t x, uint16_t y,
                            uint16_t width, uint16_t height, const gfx::Memory* mem, uint16_t pitch);
bool adapterIsTextureValid(uint16_t depth, bool cubeMap, uint16_t numLayers, gfx::TextureFormat format,
                           uint64_t flags);

// Main thread, before the renderer's frame: hands finished work to the renderer.
void textureAdapterFrame();
TextureAdapterStats textureAdapterStats();
// Stops the workers before the renderer ends.
void shutdownTextureAdapter(int how);

}  // namespace vantrel::gpu
