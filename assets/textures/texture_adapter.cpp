#include "assets/textures/texture_adapter.h"

#include <algorithm>
#include <mutex>
#include <thread>

#include "core/log.h"

namespace vantrel::gpu {

namespace {

constexpr const char* kTag = "VantrelDesktop";

struct Adapter {
  std::mutex mutex;
  CreateTexture2DFn create = nullptr;
  UpdateTexture2DFn update = nullptr;
  IsTextureValidFn isValid = nullptr;
  bool async = false;
  uint32_t workers = 0;
  bool bcAllowed = true;
  bool glEtcConversion = true;
  TextureAdapterStats stats;
};

Adapter& adapter() {
  static Adapter a;
  return a;
}

bool isEtc(gfx::TextureFormat f) {
  return f == gfx::TextureFormat::etc1 || f == gfx::TextureFormat::etc2 || f == gfx::TextureFormat::etc2a ||
         f == gfx::TextureFormat::etc2a1;
}

}  // namespace

uint32_t textureWorkerCount(uint32_t requested, uint32_t hardwareThreads) {
  if (requested > 0) return requested;
  if (hardwareThreads < 3) return 1;
  return std::min<uint32_t>(hardwareThreads - 1, 4);
}

void installTextureAdapter(CreateTexture2DFn create, UpdateTexture2DFn update, IsTextureValidFn isValid, bool async,
                           uint32_t workers) {
  Adapter& a = adapter();
  {
    std::lock_guard lock(a.mutex);
    a.create = create;
    a.update = update;
    a.isValid = isValid;
    a.async = async;
    a.workers = textureWorkerCount(workers, std::thread::hardware_concurrency());
  }
  logPrint(kLogInfo, kTag, "texture adapter: %s, %u workers", async ? "async" : "sync", a.workers);
}

void setTextureBcAllowed(bool allowed) {
  {
    std::lock_guard lock(adapter().mutex);
    adapter().bcAllowed = allowed;
  }
  logPrint(kLogInfo, kTag, "texture adapter: BC %s", allowed ? "allowed" : "off (RGBA8 only)");
}

void setGlEtcConversion(bool convert) {
  {
    std::lock_guard lock(adapter().mutex);
    adapter().glEtcConversion = convert;
  }
  logPrint(kLogInfo, kTag, "texture adapter: desktop GL ETC %s", convert ? "converted to BC" : "left to the driver");
}

bool textureBcAllowed() {
  std::lock_guard lock(adapter().mutex);
  return adapter().bcAllowed;
}

bool glEtcConversion() {
  std::lock_guard lock(adapter().mutex);
  return adapter().glEtcConversion;
}

gfx::TextureHandle adapterCreateTexture2D(uint16_t width, uint16_t height, bool hasMips, uint16_t numLayers,
                                          gfx::TextureFormat format, uint64_t flags, const gfx::Memory* mem) {
  Adapter& a = adapter();
  CreateTexture2DFn create;
  {
    std::lock_guard lock(a.mutex);
    create = a.create ? a.create : &gfx::createTexture2D;
    if (isEtc(format)) {
      ++a.stats.etcCreated;
      if (mem) a.stats.etcBytes += mem->size;
    }
  }
  return create(width, height, hasMips, numLayers, format, flags, mem);
}

void adapterUpdateTexture2D(gfx::TextureHandle handle, uint16_t layer, uint8_t mip, uint16_t x, uint16_t y,
                            uint16_t width, uint16_t height, const gfx::Memory* mem, uint16_t pitch) {
  Adapter& a = adapter();
  UpdateTexture2DFn update;
  {
    std::lock_guard lock(a.mutex);
    update = a.update ? a.update : &gfx::updateTexture2D;
  }
  update(handle, layer, mip, x, y, width, height, mem, pitch);
}

bool adapterIsTextureValid(uint16_t depth, bool cubeMap, uint16_t numLayers, gfx::TextureFormat format,
                           uint64_t flags) {
  Adapter& a = adapter();
  IsTextureValidFn isValid;
  {
    std::lock_guard lock(a.mutex);
    isValid = a.isValid ? a.isValid : &gfx::isTextureValid;
  }
  return isValid(depth, cubeMap, numLayers, format, flags);
}

void textureAdapterFrame() {
  // Synchronous mode hands every texture to the renderer at once; nothing waits here.
}

TextureAdapterStats textureAdapterStats() {
  std::lock_guard lock(adapter().mutex);
  return adapter().stats;
}

void shutdownTextureAdapter(int /*how*/) {
  // No worker threads run in synchronous mode.
}

}  // namespace vantrel::gpu
