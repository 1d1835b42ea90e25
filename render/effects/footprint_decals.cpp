#include "render/effects/footprint_decals.h"

#include "assets/formats/cooked_texture.h"

namespace vantrel::render {

namespace {

uint16_t loadFootstepTexture(const std::string& path) {
  std::string error;
  fx::CookedTexture texture = fx::loadCookedTexture(path, &error);
  if (!texture.ok || texture.external || !fx::checkTextureUpload(texture, nullptr))
    return gfx::kInvalidHandle;
  const gfx::TextureFormat format = fx::textureFormatOf(texture.format);
  const gfx::Caps* caps = gfx::getCaps();
  if (caps == nullptr) return gfx::kInvalidHandle;
  const uint16_t support = caps->formats[size_t(format)];
  if ((support & (gfx::kCapsFormat2D | gfx::kCapsFormat2DEmulated)) == 0) return gfx::kInvalidHandle;
  const auto bytes =
      uint32_t(fx::expectedPayloadBytes(texture.width, texture.height, texture.format, texture.mipCount));
  const gfx::Memory* memory = gfx::copy(texture.payload.data(), bytes);
  const gfx::TextureHandle handle =
      gfx::createTexture2DLevels(texture.width, texture.height, texture.mipCount, 1, format, 0, memory);
  return handle.idx;
}

int slotOf(int kind) {
  if (kind == FootprintDecals::kSandKind) return 0;
  if (kind == FootprintDecals::kSnowKind) return 1;
  return -1;
}

}  // namespace

bool FootprintDecals::load(const std::string& root) {
  clear();
  slots_[0].texture = loadFootstepTexture(root + "/tex/footstep_sand.vtx");
  slots_[1].texture = loadFootstepTexture(root + "/tex/footstep_snow.vtx");
  ready_ = slots_[0].texture != gfx::kInvalidHandle || slots_[1].texture != gfx::kInvalidHandle;
  return ready_;
}

void FootprintDecals::clear() {
  for (Slot& slot : slots_) {
    if (slot.texture != gfx::kInvalidHandle) gfx::destroy(gfx::TextureHandle{slot.texture});
    slot.texture = gfx::kInvalidHandle;
    slot.prints.clear();
  }
  ready_ = false;
}

bool FootprintDecals::add(int kind, float x, float groundY, float z, float yaw, bool leftFoot) {
  const int index = slotOf(kind);
  if (index < 0) return false;
  Slot& slot = slots_[index];
  if (slot.texture == gfx::kInvalidHandle) return false;
  Footprint print;
  print.x = x;
  print.y = groundY + kLift;
  print.z = z;
  print.yaw = leftFoot ? yaw + kFootTurn : yaw - kFootTurn;
  if (slot.prints.size() >= kMaxPrints) {
    size_t oldest = 0;
    for (size_t i = 1; i < slot.prints.size(); ++i) {
      if (slot.prints[i].age > slot.prints[oldest].age) oldest = i;
    }
    slot.prints[oldest] = print;
  } else {
    slot.prints.push_back(print);
  }
  return true;
}

void FootprintDecals::age(float seconds) {
  for (Slot& slot : slots_) {
    size_t i = 0;
    while (i < slot.prints.size()) {
      Footprint& print = slot.prints[i];
      print.age += seconds;
      if (print.age >= kLife) {
        // The last print moves into this place and is examined next (its age
        // is not advanced twice: it has not been visited yet).
        print = slot.prints.back();
        slot.prints.pop_back();
        continue;
      }
      ++i;
    }
  }
}

void FootprintDecals::collect(std::vector<FootprintDecal>& out) const {
  out.clear();
  for (const Slot& slot : slots_) {
    if (slot.texture == gfx::kInvalidHandle) continue;
    for (const Footprint& print : slot.prints) {
      const float left = kLife - print.age;
      FootprintDecal decal;
      decal.x = print.x;
      decal.y = print.y;
      decal.z = print.z;
      decal.yaw = print.yaw;
      decal.alpha = left < kFade ? left * 0.5f : 1.0f;
      decal.texture = slot.texture;
      out.push_back(decal);
    }
  }
}

}  // namespace vantrel::render
