#include "assets/store/release.h"

#include <optional>

#include "assets/digest.h"
#include "core/json.h"

namespace vantrel::assets {

namespace {

using net::Json;

// The member's value when present and of the wanted kind, else null.
const Json* stringMember(const Json& object, std::string_view key) {
  const Json* v = object.find(key);
  return v && v->type == Json::Type::String ? v : nullptr;
}

const Json* numberMember(const Json& object, std::string_view key) {
  const Json* v = object.find(key);
  return v && v->isNumber() ? v : nullptr;
}

std::optional<int64_t> integerMember(const Json& object, std::string_view key) {
  const Json* v = numberMember(object, key);
  if (!v) return std::nullopt;
  return documentInteger(*v);
}

std::optional<Json> parseObject(std::string_view text) {
  std::optional<Json> root = Json::parse(text);
  if (!root || root->type != Json::Type::Object) return std::nullopt;
  return root;
}

bool isForbiddenPathByte(unsigned char c) {
  if (c < 0x20) return true;
  switch (c) {
    case '"':
    case '*':
    case ':':
    case '<':
    case '>':
    case '?':
    case '\\':
    case '|':
      return true;
    default:
      return false;
  }
}

// Reads one file object of group `groupIndex` into `file`; false on any broken
// rule. Range rules are checked on the 64-bit values read, before 32-bit fields
// keep their low bits.
bool parseFile(const Json& value, const Manifest& manifest, const ManifestGroup& group, ManifestFile& file) {
  if (value.type != Json::Type::Object) return false;
  const std::optional<int64_t> bundle = integerMember(value, "u");
  const Json* path = stringMember(value, "p");
  if (!path || !isSafeAssetPath(path->stringValue)) return false;
  const std::optional<int64_t> size = integerMember(value, "s");
  if (!size || *size < 0) return false;
  const Json* sha = stringMember(value, "h");
  if (!sha || !isSha256Hex(sha->stringValue)) return false;
  if (manifest.fileIndex.count(path->stringValue) != 0) return false;

  file.path = path->stringValue;
  file.size = *size;
  file.sha256 = sha->stringValue;
  if (bundle) {
    if (value.contains("k")) return false;
    if (*bundle < 0 || *bundle >= static_cast<int64_t>(group.bundles.size())) return false;
    const BlobRef& ref = group.bundles[static_cast<size_t>(*bundle)];
    const std::optional<int64_t> offset = integerMember(value, "o");
    if (!offset || *offset < 0) return false;
    // offset + size <= the bundle's size, without overflowing the sum.
    if (*size > static_cast<int64_t>(ref.size) || *offset > static_cast<int64_t>(ref.size) - *size)
      return false;
    file.bundle = static_cast<int32_t>(*bundle);
    file.bundleOffset = static_cast<uint32_t>(*offset);
    file.downloadBytes =
        ref.size == 0 ? 0
                      : static_cast<uint64_t>(static_cast<double>(ref.wireSize) * static_cast<double>(*size) /
                                              static_cast<double>(ref.size));
    return true;
  }
  const Json* chunks = value.find("k");
  if (!chunks || chunks->type != Json::Type::Array || chunks->arrayValue.empty()) return false;
  uint64_t sum = 0;
  file.chunks.reserve(chunks->arrayValue.size());
  for (const Json& element : chunks->arrayValue) {
    BlobRef ref;
    if (!parseBlobRef(element, manifest.chunkSize, ref)) return false;
    sum += ref.size;
    file.downloadBytes += ref.wireSize;
    file.chunks.push_back(std::move(ref));
  }
  if (sum != static_cast<uint64_t>(*size)) return false;
  if (file.chunks.size() == 1 && file.chunks[0].sha256 != file.sha256) return false;
  return true;
}

bool parseGroup(const Json& value, int32_t groupIndex, Manifest& manifest) {
  if (value.type != Json::Type::Object) return false;
  const Json* id = stringMember(value, "id");
  const std::optional<int64_t> tier = integerMember(value, "tier");
  const Json* files = value.find("files");
  if (!id || id->stringValue.empty() || !tier || !files || files->type != Json::Type::Array) return false;
  if (manifest.groupIndex.count(id->stringValue) != 0) return false;

  ManifestGroup group;
  group.id = id->stringValue;
  group.tier = low32(*tier);
  group.kind = jsonString(stringMember(value, "kind"));
  const Json* evictable = value.find("evictable");
  group.evictable = evictable && evictable->type == Json::Type::Bool && evictable->boolValue;
  const std::optional<int64_t> rx = integerMember(value, "rx");
  const std::optional<int64_t> ry = integerMember(value, "ry");
  if (rx && ry) {
    group.hasRegion = true;
    group.rx = low32(*rx);
    group.ry = low32(*ry);
  }
  if (const Json* bundles = value.find("bundles")) {
    if (bundles->type != Json::Type::Array) return false;
    group.bundles.reserve(bundles->arrayValue.size());
    for (const Json& element : bundles->arrayValue) {
      BlobRef ref;
      if (!parseBlobRef(element, manifest.chunkSize, ref)) return false;
      group.downloadBytes += ref.wireSize;
      group.bundles.push_back(std::move(ref));
    }
  }
  group.files.reserve(files->arrayValue.size());
  for (const Json& element : files->arrayValue) {
    ManifestFile file;
    if (!parseFile(element, manifest, group, file)) return false;
    group.totalBytes += static_cast<uint64_t>(file.size);
    if (file.bundle < 0) group.downloadBytes += file.downloadBytes;
    file.group = groupIndex;
    const auto index = static_cast<uint32_t>(manifest.files.size());
    group.files.push_back(static_cast<int32_t>(index));
    manifest.fileIndex.emplace(file.path, index);
    manifest.files.push_back(std::move(file));
  }
  manifest.groupIndex.emplace(group.id, static_cast<uint32_t>(groupIndex));
  manifest.groups.push_back(std::move(group));
  return true;
}

}  // namespace

const ManifestFile* Manifest::findFile(std::string_view path) const {
  auto it = fileIndex.find(path);
  return it == fileIndex.end() ? nullptr : &files[it->second];
}

const ManifestGroup* Manifest::findGroup(std::string_view id) const {
  auto it = groupIndex.find(id);
  return it == groupIndex.end() ? nullptr : &groups[it->second];
}

Outcome parseReleasePointer(std::string_view pointerText, std::string_view signatureText,
                            const std::vector<TrustedKey>& keys, ReleasePointer& out) {
  const std::optional<Json> root = parseObject(pointerText);
  if (!root) return Outcome::BadManifest;
  const Json* keyId = stringMember(*root, "keyId");
  if (!keyId) return Outcome::BadSignature;
  if (Outcome verified = verifyDocumentSignature(pointerText, keyId->stringValue, signatureText, keys);
      verified != Outcome::Ok)
    return verified;

  // Only now are the fields trusted.
  const Json* manifest = root->find("manifest");
  if (manifest && manifest->type != Json::Type::Object) manifest = nullptr;
  const std::optional<int64_t> format = integerMember(*root, "format");
  const std::optional<int64_t> version = integerMember(*root, "version");
  const Json* sha = manifest ? stringMember(*manifest, "sha256") : nullptr;
  const std::optional<int64_t> size = manifest ? integerMember(*manifest, "size") : std::nullopt;
  if (!format || !version || !sha || !size) return Outcome::BadManifest;
  if (*format != 1 || *version < 0 || *size < 1 || static_cast<uint64_t>(*size) > kMaxManifestBytes ||
      !isSha256Hex(sha->stringValue))
    return Outcome::BadManifest;
  const std::optional<int64_t> minApp = integerMember(*root, "minApp");

  ReleasePointer pointer;
  pointer.valid = 1;
  pointer.channel = jsonString(stringMember(*root, "channel"));
  pointer.version = *version;
  pointer.keyId = keyId->stringValue;
  pointer.minApp = minApp ? low32(*minApp) : 1;
  pointer.manifestSha256 = sha->stringValue;
  pointer.manifestSize = static_cast<uint64_t>(*size);
  out = std::move(pointer);
  return Outcome::Ok;
}

bool parseBlobRef(const Json& value, int64_t chunkSize, BlobRef& out) {
  if (value.type != Json::Type::Object) return false;
  const Json* h = stringMember(value, "h");
  const Json* w = stringMember(value, "w");
  if (!h || !isSha256Hex(h->stringValue) || !w || !isSha256Hex(w->stringValue)) return false;
  const std::optional<int64_t> s = integerMember(value, "s");
  const std::optional<int64_t> z = integerMember(value, "z");
  if (!s || !z) return false;
  if (*s < 0 || *s > chunkSize || *z < 0 || *z > chunkSize + 1024) return false;
  const Json* e = stringMember(value, "e");
  if (!e || (e->stringValue != "z" && e->stringValue != "r")) return false;
  out.compressed = e->stringValue == "z";
  if (!out.compressed && *z != *s) return false;
  out.sha256 = h->stringValue;
  out.wireSha256 = w->stringValue;
  out.size = static_cast<uint32_t>(*s);
  out.wireSize = static_cast<uint32_t>(*z);
  return true;
}

Outcome parseManifest(std::string_view manifestText, Manifest& out) {
  const std::optional<Json> root = parseObject(manifestText);
  if (!root) return Outcome::BadManifest;
  const std::optional<int64_t> format = integerMember(*root, "format");
  const std::optional<int64_t> version = integerMember(*root, "version");
  const std::optional<int64_t> chunkSize = integerMember(*root, "chunkSize");
  const Json* groups = root->find("groups");
  if (!format || *format != 1 || !version || !chunkSize || *chunkSize < kMinChunkSize ||
      *chunkSize > kMaxChunkSize || !groups || groups->type != Json::Type::Array)
    return Outcome::BadManifest;

  // Built aside; the caller's manifest changes only on success.
  Manifest manifest;
  manifest.format = 1;
  manifest.version = *version;
  manifest.chunkSize = static_cast<int32_t>(*chunkSize);
  manifest.groups.reserve(groups->arrayValue.size());
  size_t fileCount = 0;
  for (const Json& group : groups->arrayValue) {
    const Json* files = group.find("files");
    if (files && files->type == Json::Type::Array) fileCount += files->arrayValue.size();
  }
  manifest.files.reserve(fileCount);
  manifest.fileIndex.reserve(fileCount);
  manifest.groupIndex.reserve(groups->arrayValue.size());
  for (const Json& group : groups->arrayValue) {
    if (!parseGroup(group, static_cast<int32_t>(manifest.groups.size()), manifest))
      return Outcome::BadManifest;
  }
  out = std::move(manifest);
  return Outcome::Ok;
}

bool isSafeAssetPath(std::string_view path) {
  if (path.empty() || path.size() > 240) return false;
  if (path.front() == '/' || path.back() == '/') return false;
  if (path.substr(0, 7) == ".assets") return false;
  for (char c : path) {
    if (isForbiddenPathByte(static_cast<unsigned char>(c))) return false;
  }
  size_t start = 0;
  while (start <= path.size()) {
    size_t end = path.find('/', start);
    if (end == std::string_view::npos) end = path.size();
    const std::string_view segment = path.substr(start, end - start);
    if (segment.empty() || segment == "." || segment == "..") return false;
    start = end + 1;
  }
  return true;
}

std::string blobRemotePath(const std::string& wireSha256) {
  return "blobs/" + wireSha256.substr(0, 2) + "/" + wireSha256;
}

Outcome acceptReleasePointer(const ReleasePointer& pointer, std::string_view storeChannel,
                             int64_t appVersionCode, int64_t highestVersion,
                             std::string_view currentManifestSha256, bool& alreadyCurrent) {
  alreadyCurrent = false;
  if (!pointer.channel.empty() && pointer.channel != storeChannel) return Outcome::BadManifest;
  if (appVersionCode < pointer.minApp) return Outcome::AppTooOld;
  if (pointer.version < highestVersion) return Outcome::Rollback;
  alreadyCurrent = !currentManifestSha256.empty() && currentManifestSha256 == pointer.manifestSha256;
  return Outcome::Ok;
}

Outcome acceptManifest(const ReleasePointer& pointer, std::string_view manifestText, Manifest& out) {
  if (manifestText.size() != pointer.manifestSize) return Outcome::BadManifest;
  if (sha256Hex(manifestText) != pointer.manifestSha256) return Outcome::BadManifest;
  Manifest manifest;
  if (parseManifest(manifestText, manifest) != Outcome::Ok) return Outcome::BadManifest;
  if (manifest.version != pointer.version) return Outcome::BadManifest;
  out = std::move(manifest);
  return Outcome::Ok;
}

}  // namespace vantrel::assets
