// Body-part roles of a character mesh's face groups, and the splits the model
// cook makes of three kinds of body mesh: the upper arm into shoulder, elbow
// and arm pieces, the upper torso into torso and neck, the calf into calf and
// foot. Everything works on a LegacyMesh and reads only its name, vertexCount,
// positions (x across the body with the centre line at 0, y up), indices,
// boneNames and skin. All result lists keep the mesh's own face order.
//
// A record whose lists disagree with vertexCount, or whose indices run past it,
// yields empty results: nothing here reads outside the record it is given.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "assets/formats/legacy_mesh.h"

namespace vantrel::legacy {

// In this order, which is also the tie order of the vote.
enum class BodyPart : uint8_t { head = 0, shoulders = 1, chest = 2, hands = 3, legs = 4, feet = 5 };

using BodyPartWeights = std::array<double, 6>;  // one weight per BodyPart

struct MeshComponent {
  std::vector<uint32_t> faces;  // face f is indices 3f, 3f + 1, 3f + 2
  BodyPart part = BodyPart::chest;
  bool crossesCentre = false;  // minX < -0.2 and maxX > 0.2
  double minX = 0, minY = 0, minZ = 0;
  double maxX = 0, maxY = 0, maxZ = 0;
};

struct ArmSplitParams {
  double innerX = 2.1;
  double limitZ = 0.2;
  double outerX = 3.8;
};

// Index lists of whole triangles, three indices each.
struct UpperArmSplit {
  std::vector<uint16_t> a;  // "man_arm_shoulder"
  std::vector<uint16_t> b;  // "man_arm_elbow"
  std::vector<uint16_t> c;  // "man_arm_upper"
};
struct UpperTorsoSplit {
  std::vector<uint16_t> neck;
  std::vector<uint16_t> torso;
};
struct CalfSplit {
  std::vector<uint16_t> calf;
  std::vector<uint16_t> foot;
};

// Runs of '_' and '-' become one space, ASCII letters are lower-cased.
std::string normalizeBoneName(std::string_view name);
// The first of the 19 body words found in the normalised name decides; none is chest.
BodyPart boneBodyPart(std::string_view boneName);
// Per vertex, the skin weights summed by the body part of their bones; chest 1
// when nothing weighs.
std::vector<BodyPartWeights> vertexBodyPartWeights(const LegacyMesh& mesh);
// Groups of faces sharing a vertex index, in order of their lowest face.
std::vector<std::vector<uint32_t>> meshFaceComponents(const LegacyMesh& mesh);
// The distinct vertices of the faces, in order of first appearance.
std::vector<uint32_t> componentVertices(const LegacyMesh& mesh, const std::vector<uint32_t>& faces);
// The body part of a group from its bounds and then a vote of its weights.
BodyPart componentBodyPart(const LegacyMesh& mesh, const std::vector<uint32_t>& faces,
                           const std::vector<BodyPartWeights>& weights);
std::vector<MeshComponent> buildMeshComponents(const LegacyMesh& mesh);
// The triangles of the shoulder groups (only those crossing the centre line
// when one does).
std::vector<uint16_t> shoulderFaces(const LegacyMesh& mesh);

UpperArmSplit splitUpperArm(const LegacyMesh& mesh, const ArmSplitParams& params);
UpperTorsoSplit splitUpperTorso(const LegacyMesh& mesh);
CalfSplit splitCalf(const LegacyMesh& mesh);

}  // namespace vantrel::legacy
