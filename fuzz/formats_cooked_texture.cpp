// Fuzz target: effect textures (".vtx") and external texture references over
// bytes. The input is read as a texture file; one that reads is written back
// (the image must be the input up to the end of its payload, with the atlas
// byte as 0 or 1), its "VTX2" payload is decoded as a reference, and it goes
// through the upload check. Whenever the check passes for level data, the
// no-op renderer must take the texture. The input is also decoded as a bare
// reference.
// fuzz-links: vantrel_formats vantrel_render
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "assets/formats/cooked_texture.h"
#include "gfx/gfx.h"
#include "render/world/external_texture_ref.h"

namespace {

using namespace vantrel;

void check(bool ok) {
  if (!ok) __builtin_trap();
}

void decodeReference(const uint8_t* data, size_t size) {
  world::ExternalTextureRef ref;
  if (!world::parseExternalTextureRef(data, size, ref)) return;
  check(ref.path.size() + 3 == size && ref.alphaKind <= 3);
  check(ref.path.find("..") == std::string::npos && ref.path[0] != '/');
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  gfx::InitDesc desc;
  desc.type = gfx::RendererType::noop;
  desc.noop.recordSubmits = false;
  return gfx::init(desc) ? 0 : 1;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  decodeReference(data, size);
  const fx::CookedTexture texture = fx::parseCookedTexture(data, size, nullptr);
  if (!texture.ok) return 0;
  std::vector<uint8_t> image;
  fx::writeCookedTexture(texture, image);
  check(image.size() <= size && image.size() == 15 + texture.payload.size());
  check(std::memcmp(image.data(), data, 10) == 0 && image[10] == (data[10] != 0));
  check(std::memcmp(image.data() + 11, data + 11, image.size() - 11) == 0);
  if (texture.external) decodeReference(texture.payload.data(), texture.payload.size());
  if (!fx::checkTextureUpload(texture, nullptr) || texture.external) return 0;
  const gfx::Caps& caps = *gfx::getCaps();
  if (texture.width == 0 || texture.height == 0 || texture.width > caps.limits.maxTextureSize ||
      texture.height > caps.limits.maxTextureSize)
    return 0;  // refused by the renderer for its own reasons
  const gfx::TextureHandle handle = gfx::createTexture2DLevels(
      texture.width, texture.height, texture.mipCount, 1, fx::textureFormatOf(texture.format), 0,
      gfx::copy(texture.payload.data(), uint32_t(texture.payload.size())));
  check(gfx::isValid(handle));
  gfx::destroy(handle);
  gfx::frame();
  return 0;
}
