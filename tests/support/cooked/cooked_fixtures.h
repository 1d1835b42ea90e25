// Fixtures of the client's cooked formats — actor packages (".vca"), effect
// meshes (".vfm"), cooked effects (".vfx"), effect textures (".vtx") and the
// external texture reference — written with the formats' own writers. The
// tests and the fuzz seed generator share them: every valid fixture, and one
// file per refusal that differs from a valid one in exactly one field or cut.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "assets/formats/actor_pack.h"
#include "assets/formats/cooked_effect.h"
#include "assets/formats/cooked_mesh.h"
#include "assets/formats/cooked_texture.h"

namespace vantrel::test {

// One vertex of an actor package mesh (32 bytes).
struct PackVertexSpec {
  std::array<float, 3> position{};
  std::array<uint8_t, 4> normal{128, 255, 128, 0};
  std::array<float, 2> uv{};
  std::array<uint8_t, 4> palette{};
  std::array<uint8_t, 4> weights{255, 0, 0, 0};
};
std::vector<uint8_t> packVertices(const std::vector<PackVertexSpec>& vertices);

// Bones, an embedded and an external texture, materials (one with a modifier
// of two colour keys), a kind-0 cloth mesh, a kind-1 mesh and a kind-4 mesh,
// clips with constant tracks, animation sets with events, pairs and points.
actor::ActorPack fullActorPack();
// The default pack with a name: no bones, meshes or sections.
actor::ActorPack minimalActorPack();

// Appends an optional section to a written package: the tag, the entry count,
// then `body` as it is.
void appendPackSection(std::vector<uint8_t>& file, std::string_view tag, uint32_t count,
                       const std::vector<uint8_t>& body);

// An effect whose emitters form a small tree and carry a key of every kind
// (frame tables and tracks for kinds 9 and 10), every visual list, and values
// exact at float32 precision.
fx::CookedEffect fullCookedEffect();
// A quad of four vertices and two triangles.
fx::CookedMesh sampleCookedMesh();

// ETC2 blocks of one colour in the differential mode (base colour 5 bits a
// channel, table 0, every pixel index 0: each channel decodes to its 8-bit
// base + 2, clamped).
std::vector<uint8_t> solidEtc2Block(uint8_t r5, uint8_t g5, uint8_t b5);
// A "VTX1" 16×16 ETC2 texture with 3 of its 5 levels, each level one colour.
fx::CookedTexture partialChainTexture();
// An external texture reference (the "VTX2" payload).
std::vector<uint8_t> externalTextureRef(uint8_t version, uint8_t alphaKind, uint8_t flags,
                                        std::string_view path);
// A "VTX2" file's record: a 256×128 ETC2A streamed texture of 8 levels.
fx::CookedTexture referenceTexture();

enum class CookedFormat { actorPack, effectMesh, cookedEffect, effectTexture, textureRef };

struct CookedFixture {
  std::string name;  // also the seed's file name
  CookedFormat format;
  std::vector<uint8_t> bytes;
  std::string error;  // the exact refusal text; empty for a valid file
};

// Every fixture: the valid files first for each format, then one per refusal.
// For the texture reference, `error` is "refused" for a refusal.
std::vector<CookedFixture> cookedFixtures();

// The file image of a record, through the format's own writer.
std::vector<uint8_t> written(const actor::ActorPack& pack);
std::vector<uint8_t> written(const fx::CookedMesh& mesh);
std::vector<uint8_t> written(const fx::CookedEffect& effect);
std::vector<uint8_t> written(const fx::CookedTexture& texture);

}  // namespace vantrel::test
