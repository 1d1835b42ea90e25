#include "assets/formats/object_pack.h"

#include <algorithm>
#include <bit>
#include <new>

namespace vantrel::world {

namespace {

constexpr uint32_t kHeaderTag = packageTag("OPHD");
constexpr uint32_t kModelsTag = packageTag("MODL");
constexpr uint32_t kPartsTag = packageTag("PART");
constexpr uint32_t kMeshesTag = packageTag("MESH");
constexpr uint32_t kMaterialsTag = packageTag("MATS");
constexpr uint32_t kMaterialExtsTag = packageTag("MEXT");
constexpr uint32_t kTexturesTag = packageTag("TEXS");
constexpr uint32_t kVerticesTag = packageTag("VTXD");
constexpr uint32_t kIndicesTag = packageTag("IDXD");
constexpr uint32_t kTextureDataTag = packageTag("TXDT");
constexpr uint32_t kSkeletonsTag = packageTag("SKEL");
constexpr uint32_t kBonesTag = packageTag("SBON");
constexpr uint32_t kKeyTimesTag = packageTag("SKCT");
constexpr uint32_t kKeyWordsTag = packageTag("SKCD");
constexpr uint32_t kSkinRangesTag = packageTag("SKMS");
constexpr uint32_t kSkinRecordsTag = packageTag("SKNV");

constexpr uint32_t kSkinRecordBytes = 8;

// An index outside [-1, count): -1 is "none", every other negative value is out.
bool badOptionalIndex(int32_t index, uint32_t count) {
  return index != -1 && uint32_t(index) >= count;
}

bool tooSmall(uint32_t size, uint32_t count, uint32_t recordSize) {
  return uint64_t(count) * recordSize > size;
}

// Largest of `count` 16-bit indices from `first` (any alignment). A plain
// reduction without an early exit, which the compiler vectorises.
uint16_t largestIndex(const uint8_t* first, uint64_t count) {
  uint16_t best = 0;
  for (uint64_t k = 0; k < count; ++k) best = std::max(best, loadU16(first + 2 * k));
  return best;
}

// Largest 16-bit index over ranges of IDXD. Meshes may share index ranges, so
// scanning each mesh's range on its own can cost far more than the section's
// length; this answers each range with at most two short scans and one lookup
// in a sparse table of block maxima.
class IndexRangeMax {
 public:
  IndexRangeMax(const uint8_t* indices, uint64_t count) : indices_(indices) {
    block_ = std::max<uint64_t>(64, (count + kMaxBlocks - 1) / kMaxBlocks);
    const uint64_t blocks = (count + block_ - 1) / block_;
    levels_.emplace_back(blocks);
    for (uint64_t b = 0; b < blocks; ++b) levels_[0][b] = scan(b * block_, std::min(count, (b + 1) * block_));
    for (uint64_t width = 2; width <= blocks; width *= 2) {
      const std::vector<uint16_t>& below = levels_.back();
      std::vector<uint16_t> level(blocks - width + 1);
      for (uint64_t b = 0; b < level.size(); ++b) level[b] = std::max(below[b], below[b + width / 2]);
      levels_.push_back(std::move(level));
    }
  }

  uint16_t max(uint64_t first, uint64_t end) const {
    const uint64_t firstBlock = (first + block_ - 1) / block_;
    const uint64_t endBlock = end / block_;
    if (firstBlock >= endBlock) return scan(first, end);
    uint16_t best = std::max(scan(first, firstBlock * block_), scan(endBlock * block_, end));
    const int level = std::bit_width(endBlock - firstBlock) - 1;
    const std::vector<uint16_t>& row = levels_[level];
    return std::max({best, row[firstBlock], row[endBlock - (uint64_t(1) << level)]});
  }

 private:
  static constexpr uint64_t kMaxBlocks = uint64_t(1) << 20;

  uint16_t scan(uint64_t first, uint64_t end) const {
    return largestIndex(indices_ + 2 * first, end - first);
  }

  const uint8_t* indices_;
  uint64_t block_ = 64;
  std::vector<std::vector<uint16_t>> levels_;
};

// Lower bound over records sorted by the uint32 at their start.
const uint8_t* lowerBound(const uint8_t* records, uint32_t count, uint32_t recordSize, uint32_t wanted) {
  if (!records) return nullptr;
  uint32_t low = 0;
  uint32_t high = count;
  while (low < high) {
    const uint32_t middle = low + (high - low) / 2;
    if (loadU32(records + uint64_t(middle) * recordSize) < wanted) {
      low = middle + 1;
    } else {
      high = middle;
    }
  }
  if (low >= count) return nullptr;
  const uint8_t* record = records + uint64_t(low) * recordSize;
  return loadU32(record) == wanted ? record : nullptr;
}

}  // namespace

bool ObjectPack::open(const std::string& path, uint32_t packIndex, uint32_t stamp, std::string* error) {
  clearSections();
  if (!package_.open(path, PackageKind::ObjectPack, error)) return false;
  return check(path, packIndex, stamp, error);
}

bool ObjectPack::openBytes(std::vector<uint8_t> bytes, const std::string& name, uint32_t packIndex,
                           uint32_t stamp, std::string* error) {
  clearSections();
  if (!package_.openBytes(std::move(bytes), name, PackageKind::ObjectPack, error)) return false;
  return check(name, packIndex, stamp, error);
}

void ObjectPack::close() {
  clearSections();
  package_.close();
}

bool ObjectPack::fail(const char* message, const std::string& path, std::string* error) {
  reportPackageError(message, path, error);
  close();
  return false;
}

bool ObjectPack::check(const std::string& path, uint32_t packIndex, uint32_t stamp, std::string* error) {
  try {
    uint32_t headerBytes = 0;
    const uint8_t* header = package_.find(kHeaderTag, nullptr, &headerBytes);
    if (!header) return fail("object pack without header", path, error);
    if (headerBytes < ObjHeader::kSize) return fail("object pack section too small", path, error);
    const ObjHeader head{header};
    if (head.packIndex() != packIndex) return fail("object pack index mismatch", path, error);
    if (head.stamp() != stamp) return fail("object pack belongs to another cook (stale stamp)", path, error);

    uint32_t modelBytes = 0, partBytes = 0, meshBytes = 0, materialBytes = 0, textureBytes = 0;
    meshes_ = package_.find(kMeshesTag, &meshCount_, &meshBytes);
    parts_ = package_.find(kPartsTag, &partCount_, &partBytes);
    models_ = package_.find(kModelsTag, &modelCount_, &modelBytes);
    materials_ = package_.find(kMaterialsTag, &materialCount_, &materialBytes);
    materialExts_ = package_.find(kMaterialExtsTag, &materialExtCount_, nullptr);
    textures_ = package_.find(kTexturesTag, &textureCount_, &textureBytes);
    vertices_ = package_.find(kVerticesTag, nullptr, &vertexBytes_);
    indices_ = package_.find(kIndicesTag, nullptr, &indexBytes_);
    textureBytes_ = package_.find(kTextureDataTag, nullptr, &textureDataBytes_);

    if (modelCount_ != head.modelCount()) return fail("object pack model count mismatch", path, error);
    if (modelCount_ == 0 || !models_ || !parts_ || !meshes_ || !materials_ || !vertices_ || !indices_) {
      return fail("incomplete object pack", path, error);
    }
    if (tooSmall(modelBytes, modelCount_, ObjModel::kSize) ||
        tooSmall(partBytes, partCount_, ObjPart::kSize) || tooSmall(meshBytes, meshCount_, ObjMesh::kSize) ||
        tooSmall(materialBytes, materialCount_, ObjMaterial::kSize) ||
        tooSmall(textureBytes, textureCount_, ObjTexture::kSize)) {
      return fail("object pack section too small", path, error);
    }

    for (uint32_t i = 0; i < modelCount_; ++i) {
      const ObjModel m = model(i);
      if (uint64_t(m.firstPart()) + m.partCount() > partCount_)
        return fail("model parts out of range", path, error);
    }
    for (uint32_t i = 0; i < partCount_; ++i) {
      const ObjPart p = part(i);
      if (p.mesh() >= meshCount_ || p.material() >= materialCount_) {
        return fail("part index out of range", path, error);
      }
      if (badOptionalIndex(p.lightmap(), textureCount_))
        return fail("part lightmap out of range", path, error);
    }
    if (!checkMeshes(path, error)) return false;
    for (uint32_t i = 0; i < materialCount_; ++i) {
      if (badOptionalIndex(material(i).texture(), textureCount_)) {
        return fail("material texture out of range", path, error);
      }
    }
    for (uint32_t i = 0; i < materialCount_; ++i) {
      if (material(i).extIndex() > materialExtCount_) return fail("material ext out of range", path, error);
    }
    if (textureCount_ != 0) {
      if (!textureBytes_) return fail("texture data out of range", path, error);
      for (uint32_t i = 0; i < textureCount_; ++i) {
        const ObjTexture t = texture(i);
        if (uint64_t(t.dataOffset()) + t.dataSize() > textureDataBytes_) {
          return fail("texture data out of range", path, error);
        }
      }
    }
    resolveSkins();
    if (skinsBroken()) clearSkins();
    return true;
  } catch (const std::bad_alloc&) {
    return fail("out of memory", path, error);
  }
}

bool ObjectPack::checkMeshes(const std::string& path, std::string* error) {
  // Ranges first, and the number of index values whose bound matters: a mesh of
  // 65536 vertices or more takes every 16-bit index.
  uint64_t indicesToCheck = 0;
  for (uint32_t i = 0; i < meshCount_; ++i) {
    const ObjMesh m = mesh(i);
    if (uint64_t(m.vertexOffset()) + uint64_t(ObjVertex::kSize) * m.vertexCount() > vertexBytes_ ||
        uint64_t(m.indexOffset()) + 2 * uint64_t(m.indexCount()) > indexBytes_) {
      return fail("mesh data out of range", path, error);
    }
    if (m.vertexCount() <= 0xFFFF) indicesToCheck += m.indexCount();
  }
  // The renderer draws the indices without bounds checks, so each must name a
  // vertex of its own mesh. Index ranges are read from byte offsets that need
  // not be even; a mesh's indices are counted from its own offset.
  const uint64_t sectionIndices = indexBytes_ / 2;
  const bool direct = indicesToCheck <= 4 * sectionIndices + (uint64_t(1) << 20);
  for (uint32_t i = 0; i < meshCount_ && direct; ++i) {
    const ObjMesh m = mesh(i);
    if (m.vertexCount() > 0xFFFF) continue;
    if (largestIndex(indices_ + m.indexOffset(), m.indexCount()) >= m.vertexCount()) {
      return fail("mesh data out of range", path, error);
    }
  }
  if (direct) return true;
  // Many meshes over shared ranges: answer the ranges from a table of maxima.
  // The table works on even offsets; an odd offset is checked on its own.
  IndexRangeMax table(indices_, sectionIndices);
  for (uint32_t i = 0; i < meshCount_; ++i) {
    const ObjMesh m = mesh(i);
    if (m.vertexCount() > 0xFFFF || m.indexCount() == 0) continue;
    uint16_t largest = 0;
    if (m.indexOffset() % 2 == 0) {
      const uint64_t first = m.indexOffset() / 2;
      largest = table.max(first, first + m.indexCount());
    } else {
      largest = largestIndex(indices_ + m.indexOffset(), m.indexCount());
    }
    if (largest >= m.vertexCount()) return fail("mesh data out of range", path, error);
  }
  return true;
}

void ObjectPack::resolveSkins() {
  uint32_t keyWordBytes = 0;
  skeletons_ = package_.find(kSkeletonsTag, &skeletonCount_, nullptr);
  bones_ = package_.find(kBonesTag, &boneCount_, nullptr);
  keyTimes_ = package_.find(kKeyTimesTag, &keyTimeCount_, nullptr);
  keyWords_ = package_.find(kKeyWordsTag, nullptr, &keyWordBytes);
  keyWordCount_ = keyWordBytes / 4;
  skinRanges_ = package_.find(kSkinRangesTag, &skinRangeCount_, nullptr);
  skinRecords_ = package_.find(kSkinRecordsTag, nullptr, &skinRecordBytes_);
  skinRecordCount_ = skinRecordBytes_ / kSkinRecordBytes;
}

bool ObjectPack::skinsBroken() const {
  uint32_t skeletonBytes = 0, boneBytes = 0, keyTimeBytes = 0, skinRangeBytes = 0;
  package_.find(kSkeletonsTag, nullptr, &skeletonBytes);
  package_.find(kBonesTag, nullptr, &boneBytes);
  package_.find(kKeyTimesTag, nullptr, &keyTimeBytes);
  package_.find(kSkinRangesTag, nullptr, &skinRangeBytes);
  if (tooSmall(skeletonBytes, skeletonCount_, ObjSkeleton::kSize) ||
      tooSmall(boneBytes, boneCount_, ObjBone::kSize) || tooSmall(keyTimeBytes, keyTimeCount_, 4) ||
      tooSmall(skinRangeBytes, skinRangeCount_, ObjSkinRange::kSize)) {
    return true;
  }
  if (skeletonCount_ > 0 && (!bones_ || !keyTimes_ || !keyWords_)) return true;
  for (uint32_t i = 0; i < skeletonCount_; ++i) {
    const ObjSkeleton s = skeleton(i);
    if (s.model() >= modelCount_ || (i > 0 && s.model() <= skeleton(i - 1).model())) return true;
    if (s.boneCount() < 1 || s.boneCount() > kMaxBones) return true;
    if (uint64_t(s.firstBone()) + s.boneCount() > boneCount_) return true;
    if (uint64_t(s.firstKey()) + s.keyCount() > keyTimeCount_) return true;
    for (uint32_t b = 0; b < s.boneCount(); ++b) {
      const ObjBone bone{bones_ + (uint64_t(s.firstBone()) + b) * ObjBone::kSize};
      if (bone.parent() < -1 || bone.parent() >= int64_t(b)) return true;
      if (bone.keyCount() > s.keyCount()) return true;
      if (7 * uint64_t(bone.keyCount()) + bone.firstWord() > keyWordCount_) return true;
    }
  }
  if (skinRangeCount_ > 0 && !skinRecords_) return true;
  for (uint32_t i = 0; i < skinRangeCount_; ++i) {
    const ObjSkinRange r = skinRange(i);
    if (r.mesh() >= meshCount_ || (i > 0 && r.mesh() <= skinRange(i - 1).mesh())) return true;
    if (uint64_t(r.offset()) + uint64_t(kSkinRecordBytes) * mesh(r.mesh()).vertexCount() > skinRecordBytes_) {
      return true;
    }
  }
  return false;
}

void ObjectPack::clearSkins() {
  skeletons_ = bones_ = keyTimes_ = keyWords_ = skinRanges_ = skinRecords_ = nullptr;
  skeletonCount_ = boneCount_ = keyTimeCount_ = keyWordCount_ = skinRangeCount_ = skinRecordCount_ = 0;
  skinRecordBytes_ = 0;
}

void ObjectPack::clearSections() {
  meshes_ = parts_ = models_ = materials_ = materialExts_ = textures_ = nullptr;
  vertices_ = indices_ = textureBytes_ = nullptr;
  meshCount_ = partCount_ = modelCount_ = materialCount_ = textureCount_ = materialExtCount_ = 0;
  vertexBytes_ = indexBytes_ = textureDataBytes_ = 0;
  clearSkins();
}

bool ObjectPack::skeletonOf(uint32_t modelIndex, SkeletonView* out) const {
  const uint8_t* record = lowerBound(skeletons_, skeletonCount_, ObjSkeleton::kSize, modelIndex);
  if (!record) return false;
  if (out) {
    const ObjSkeleton s{record};
    out->skeletonBytes = record;
    out->firstBone = bones_ + uint64_t(s.firstBone()) * ObjBone::kSize;
    out->firstKeyTime = keyTimes_ + uint64_t(s.firstKey()) * 4;
    out->keyWords = keyWords_;
  }
  return true;
}

const uint8_t* ObjectPack::skinOf(uint32_t meshIndex) const {
  const uint8_t* record = lowerBound(skinRanges_, skinRangeCount_, ObjSkinRange::kSize, meshIndex);
  return record ? skinRecords_ + ObjSkinRange{record}.offset() : nullptr;
}

}  // namespace vantrel::world
