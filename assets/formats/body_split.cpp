#include "assets/formats/body_split.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <set>
#include <unordered_set>

#include "core/text.h"

namespace vantrel::legacy {

namespace {

struct BodyWord {
  std::string_view word;
  BodyPart part;
};

// Tested in this order; the first word found anywhere in the normalised name wins.
constexpr BodyWord kBodyWords[] = {
    {"head", BodyPart::head},
    {"pony", BodyPart::head},
    {"hair", BodyPart::head},
    {"neck", BodyPart::head},
    {"clavicle", BodyPart::shoulders},
    {"upperarm", BodyPart::shoulders},
    {"upper arm", BodyPart::shoulders},
    {"forearm", BodyPart::hands},
    {"hand", BodyPart::hands},
    {"finger", BodyPart::hands},
    {"calf", BodyPart::feet},
    {"foot", BodyPart::feet},
    {"toe", BodyPart::feet},
    {"pelvis", BodyPart::legs},
    {"thigh", BodyPart::legs},
    {"spine base", BodyPart::legs},
    {"spine", BodyPart::chest},
    {"breast", BodyPart::chest},
    {"chest", BodyPart::chest},
};

// Skin bone indices are bytes: only the first 256 bones can be named by a vertex.
constexpr size_t kSkinBones = 256;

// True when every list agrees with vertexCount and every index lies below it.
bool consistent(const LegacyMesh& mesh) {
  const uint64_t n = mesh.vertexCount;
  if (mesh.positions.size() != n * 3 || mesh.indices.size() % 3 != 0) return false;
  if (mesh.skin && (mesh.skin->boneIndices.size() != n * 2 || mesh.skin->weights.size() != n * 2))
    return false;
  for (uint16_t index : mesh.indices)
    if (index >= n) return false;
  return true;
}

size_t faceCount(const LegacyMesh& mesh) {
  return mesh.indices.size() / 3;
}

double coordinate(const LegacyMesh& mesh, uint32_t vertex, int axis) {
  return mesh.positions[size_t(vertex) * 3 + axis];
}

void appendTriangle(std::vector<uint16_t>& list, const LegacyMesh& mesh, size_t face) {
  list.insert(list.end(), mesh.indices.begin() + face * 3, mesh.indices.begin() + face * 3 + 3);
}

double meanOfCorners(const LegacyMesh& mesh, size_t face, int axis) {
  double sum = 0;
  for (int k = 0; k < 3; ++k) sum += coordinate(mesh, mesh.indices[face * 3 + k], axis);
  return sum / 3;
}

size_t part(BodyPart p) {
  return static_cast<size_t>(p);
}

bool facesInside(const LegacyMesh& mesh, const std::vector<uint32_t>& faces) {
  const size_t count = faceCount(mesh);
  return std::all_of(faces.begin(), faces.end(), [count](uint32_t face) { return face < count; });
}

// The distinct vertices of faces already known to lie inside the mesh.
std::vector<uint32_t> verticesOf(const LegacyMesh& mesh, const std::vector<uint32_t>& faces) {
  std::vector<uint32_t> vertices;
  std::unordered_set<uint32_t> seen;
  seen.reserve(faces.size() * 3);
  for (uint32_t face : faces)
    for (int k = 0; k < 3; ++k) {
      const uint32_t vertex = mesh.indices[size_t(face) * 3 + k];
      if (seen.insert(vertex).second) vertices.push_back(vertex);
    }
  return vertices;
}

// The bounds rules, then the vote: the head candidate keeps ties, a later part
// must weigh strictly more, and a head win counts as chest.
BodyPart partOf(const LegacyMesh& mesh, const std::vector<uint32_t>& vertices,
                const std::vector<BodyPartWeights>& weights) {
  if (vertices.empty()) return BodyPart::chest;
  double minX = std::numeric_limits<double>::infinity(), maxX = -minX, minY = minX, maxY = -minX;
  BodyPartWeights sums{};
  for (uint32_t v : vertices) {
    const double x = coordinate(mesh, v, 0), y = coordinate(mesh, v, 1);
    minX = std::min(minX, x);
    maxX = std::max(maxX, x);
    minY = std::min(minY, y);
    maxY = std::max(maxY, y);
    for (size_t p = 0; p < sums.size(); ++p) sums[p] += weights[v][p];
  }
  if (maxY <= 4.75) return BodyPart::feet;
  if ((maxY + minY) / 2 < 9.5 && maxY < 13.6) return BodyPart::legs;
  if (minY >= 14.65 && maxY <= 15.25 && maxX - minX <= 2.2) return BodyPart::shoulders;
  size_t best = part(BodyPart::head);
  for (size_t p = part(BodyPart::shoulders); p <= part(BodyPart::feet); ++p)
    if (sums[p] > sums[best]) best = p;
  return best == part(BodyPart::head) ? BodyPart::chest : static_cast<BodyPart>(best);
}

}  // namespace

std::string normalizeBoneName(std::string_view name) {
  std::string out;
  out.reserve(name.size());
  bool inSeparators = false;
  for (char c : name) {
    if (c == '_' || c == '-') {
      if (!inSeparators) out += ' ';
      inSeparators = true;
      continue;
    }
    inSeparators = false;
    out += (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
  }
  return out;
}

BodyPart boneBodyPart(std::string_view boneName) {
  const std::string name = normalizeBoneName(boneName);
  for (const BodyWord& entry : kBodyWords)
    if (name.find(entry.word) != std::string::npos) return entry.part;
  return BodyPart::chest;
}

std::vector<BodyPartWeights> vertexBodyPartWeights(const LegacyMesh& mesh) {
  if (!consistent(mesh)) return {};
  std::vector<BodyPart> boneParts;
  for (size_t b = 0; b < mesh.boneNames.size() && b < kSkinBones; ++b)
    boneParts.push_back(boneBodyPart(mesh.boneNames[b]));
  std::vector<BodyPartWeights> weights(mesh.vertexCount);
  for (size_t v = 0; v < weights.size(); ++v) {
    BodyPartWeights& w = weights[v];
    w.fill(0);
    if (mesh.skin) {
      for (int link = 0; link < 2; ++link) {
        const uint8_t bone = mesh.skin->boneIndices[v * 2 + link];
        const double weight = mesh.skin->weights[v * 2 + link];
        if (bone < boneParts.size() && weight > 0) w[part(boneParts[bone])] += weight;
      }
    }
    if (std::none_of(w.begin(), w.end(), [](double x) { return x > 0; })) w[part(BodyPart::chest)] = 1;
  }
  return weights;
}

std::vector<std::vector<uint32_t>> meshFaceComponents(const LegacyMesh& mesh) {
  if (!consistent(mesh)) return {};
  const size_t faces = faceCount(mesh);
  // For every vertex, the faces that use it (compressed rows).
  std::vector<uint32_t> firstFace(size_t(mesh.vertexCount) + 1, 0);
  for (uint16_t index : mesh.indices) ++firstFace[index + 1];
  for (size_t v = 0; v < mesh.vertexCount; ++v) firstFace[v + 1] += firstFace[v];
  std::vector<uint32_t> facesOfVertex(mesh.indices.size());
  std::vector<uint32_t> fill(firstFace.begin(), firstFace.end() - 1);
  for (size_t i = 0; i < mesh.indices.size(); ++i) facesOfVertex[fill[mesh.indices[i]]++] = uint32_t(i / 3);

  std::vector<std::vector<uint32_t>> groups;
  std::vector<bool> taken(faces, false);
  std::vector<uint32_t> stack;
  for (size_t start = 0; start < faces; ++start) {
    if (taken[start]) continue;
    std::vector<uint32_t> group;
    taken[start] = true;
    stack.push_back(uint32_t(start));
    while (!stack.empty()) {
      const uint32_t face = stack.back();
      stack.pop_back();
      group.push_back(face);
      for (int k = 0; k < 3; ++k) {
        const uint16_t vertex = mesh.indices[size_t(face) * 3 + k];
        for (uint32_t i = firstFace[vertex]; i < firstFace[vertex + 1]; ++i) {
          const uint32_t other = facesOfVertex[i];
          if (taken[other]) continue;
          taken[other] = true;
          stack.push_back(other);
        }
      }
    }
    groups.push_back(std::move(group));
  }
  return groups;
}

std::vector<uint32_t> componentVertices(const LegacyMesh& mesh, const std::vector<uint32_t>& faces) {
  if (!consistent(mesh) || !facesInside(mesh, faces)) return {};
  return verticesOf(mesh, faces);
}

BodyPart componentBodyPart(const LegacyMesh& mesh, const std::vector<uint32_t>& faces,
                           const std::vector<BodyPartWeights>& weights) {
  if (!consistent(mesh) || !facesInside(mesh, faces) || weights.size() != mesh.vertexCount)
    return BodyPart::chest;
  return partOf(mesh, verticesOf(mesh, faces), weights);
}

std::vector<MeshComponent> buildMeshComponents(const LegacyMesh& mesh) {
  const std::vector<BodyPartWeights> weights = vertexBodyPartWeights(mesh);
  std::vector<MeshComponent> components;
  for (std::vector<uint32_t>& faces : meshFaceComponents(mesh)) {
    MeshComponent c;
    const double inf = std::numeric_limits<double>::infinity();
    c.minX = c.minY = c.minZ = inf;
    c.maxX = c.maxY = c.maxZ = -inf;
    for (uint32_t face : faces) {
      for (int k = 0; k < 3; ++k) {
        const uint32_t v = mesh.indices[size_t(face) * 3 + k];
        const double x = coordinate(mesh, v, 0), y = coordinate(mesh, v, 1), z = coordinate(mesh, v, 2);
        c.minX = std::min(c.minX, x);
        c.maxX = std::max(c.maxX, x);
        c.minY = std::min(c.minY, y);
        c.maxY = std::max(c.maxY, y);
        c.minZ = std::min(c.minZ, z);
        c.maxZ = std::max(c.maxZ, z);
      }
    }
    c.part = partOf(mesh, verticesOf(mesh, faces), weights);
    c.crossesCentre = c.minX < -0.2 && c.maxX > 0.2;
    c.faces = std::move(faces);
    components.push_back(std::move(c));
  }
  return components;
}

std::vector<uint16_t> shoulderFaces(const LegacyMesh& mesh) {
  const std::vector<MeshComponent> components = buildMeshComponents(mesh);
  bool anyCrossing = false;
  for (const MeshComponent& c : components) anyCrossing |= c.part == BodyPart::shoulders && c.crossesCentre;
  std::vector<uint32_t> faces;
  for (const MeshComponent& c : components) {
    if (c.part != BodyPart::shoulders || (anyCrossing && !c.crossesCentre)) continue;
    faces.insert(faces.end(), c.faces.begin(), c.faces.end());
  }
  std::sort(faces.begin(), faces.end());  // the mesh's own face order
  std::vector<uint16_t> triangles;
  triangles.reserve(faces.size() * 3);
  for (uint32_t face : faces) appendTriangle(triangles, mesh, face);
  return triangles;
}

UpperArmSplit splitUpperArm(const LegacyMesh& mesh, const ArmSplitParams& params) {
  UpperArmSplit split;
  if (!consistent(mesh)) return split;
  std::set<std::array<uint16_t, 3>> shoulder;
  const std::vector<uint16_t> shoulders = shoulderFaces(mesh);
  for (size_t i = 0; i + 2 < shoulders.size(); i += 3)
    shoulder.insert({shoulders[i], shoulders[i + 1], shoulders[i + 2]});
  auto allCorners = [&](size_t face, auto test) {
    for (int k = 0; k < 3; ++k)
      if (!test(std::fabs(coordinate(mesh, mesh.indices[face * 3 + k], 0)))) return false;
    return true;
  };
  for (size_t face = 0; face < faceCount(mesh); ++face) {
    const std::array<uint16_t, 3> triangle = {mesh.indices[face * 3], mesh.indices[face * 3 + 1],
                                              mesh.indices[face * 3 + 2]};
    const bool isShoulder = shoulder.count(triangle) > 0;
    bool near = meanOfCorners(mesh, face, 2) <= params.limitZ;
    if (near && isShoulder) near = allCorners(face, [&](double x) { return x <= params.innerX; });
    const bool outer = isShoulder && allCorners(face, [&](double x) { return x >= params.outerX; });
    appendTriangle(near ? split.a : outer ? split.b : split.c, mesh, face);
  }
  return split;
}

UpperTorsoSplit splitUpperTorso(const LegacyMesh& mesh) {
  UpperTorsoSplit split;
  if (!consistent(mesh)) return split;
  const double limit = asciiLower(mesh.name).starts_with("woman_") ? 13.4 : 13.8;
  for (size_t face = 0; face < faceCount(mesh); ++face)
    appendTriangle(meanOfCorners(mesh, face, 1) >= limit ? split.neck : split.torso, mesh, face);
  return split;
}

CalfSplit splitCalf(const LegacyMesh& mesh) {
  CalfSplit split;
  if (!consistent(mesh)) return split;
  if (!mesh.skin) {
    split.calf = mesh.indices;
    return split;
  }
  std::vector<bool> footBone;
  for (size_t b = 0; b < mesh.boneNames.size() && b < kSkinBones; ++b) {
    const std::string name = normalizeBoneName(mesh.boneNames[b]);
    footBone.push_back(name.find("foot") != std::string::npos || name.find("toe") != std::string::npos);
  }
  auto onFoot = [&](uint16_t vertex) {
    for (int link = 0; link < 2; ++link) {
      const uint8_t bone = mesh.skin->boneIndices[size_t(vertex) * 2 + link];
      if (double(mesh.skin->weights[size_t(vertex) * 2 + link]) > 0.0001 && bone < footBone.size() &&
          footBone[bone])
        return true;
    }
    return false;
  };
  for (size_t face = 0; face < faceCount(mesh); ++face) {
    const bool foot = onFoot(mesh.indices[face * 3]) || onFoot(mesh.indices[face * 3 + 1]) ||
                      onFoot(mesh.indices[face * 3 + 2]);
    appendTriangle(foot ? split.foot : split.calf, mesh, face);
  }
  return split;
}

}  // namespace vantrel::legacy
