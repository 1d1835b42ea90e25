// The two documents that say what the current release of the game content is:
// the signed release pointer "latest.json" (with "latest.json.sig") and the asset
// manifest it names by digest, which lists every file in groups with the blobs it
// is assembled from. Readers, records, path rule, the acceptance rules the sync
// applies, the fetch priorities and the unit of installation. No network or disk
// access here.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "assets/signed_document.h"

namespace vantrel::net {
struct Json;
}

namespace vantrel::assets {

// Fetch priority; the store keeps one queue per value.
enum class Priority : int32_t {
  Critical = 0,     // work the boot sequence waits on
  Interactive = 1,  // content wanted now, region groups near the player
  Background = 2,   // prefetch, background tiers, farther regions
};

struct ReleasePointer {
  int32_t valid = 0;  // 1 after a successful read
  std::string channel;
  int64_t version = 0;
  std::string keyId;
  int32_t minApp = 1;
  std::string manifestSha256;
  uint64_t manifestSize = 0;
};

// One chunk of a file or one bundle of a group; stored under its wireSha256.
struct BlobRef {
  std::string sha256;       // "h": of the unpacked bytes
  std::string wireSha256;   // "w": of the stored bytes
  uint32_t size = 0;        // "s": unpacked length, 0 .. chunkSize
  uint32_t wireSize = 0;    // "z": stored length, 0 .. chunkSize + 1024
  bool compressed = false;  // "e": "z" (zlib stream) or "r" (raw)
};

struct ManifestFile {
  std::string path;             // "p", relative to the store root
  int64_t size = 0;             // "s"
  std::string sha256;           // "h", of the whole file
  std::vector<BlobRef> chunks;  // "k"; empty for a bundle member
  int32_t bundle = -1;          // "u", index into the group's bundles
  uint32_t bundleOffset = 0;    // "o", offset inside the unpacked bundle
  int32_t group = 0;            // index of the owning group
  uint64_t downloadBytes = 0;   // bytes to transfer for this file
};

struct ManifestGroup {
  std::string id;
  std::string kind;
  int32_t tier = 0;
  bool evictable = false;
  bool hasRegion = false;
  int32_t rx = 0;
  int32_t ry = 0;
  std::vector<int32_t> files;  // indices into Manifest::files
  std::vector<BlobRef> bundles;
  uint64_t totalBytes = 0;
  uint64_t downloadBytes = 0;
};

// Hash of paths and ids that also takes string views, so look-ups make no copy.
struct TextHash {
  using is_transparent = void;
  size_t operator()(std::string_view text) const noexcept { return std::hash<std::string_view>{}(text); }
};
using TextIndex = std::unordered_map<std::string, uint32_t, TextHash, std::equal_to<>>;

// An accepted manifest is never modified; it is shared read-only.
struct Manifest {
  int32_t format = 0;
  int64_t version = 0;
  int32_t chunkSize = 0;
  std::vector<ManifestGroup> groups;
  std::vector<ManifestFile> files;  // group by group, in document order
  TextIndex fileIndex;              // path -> index into files
  TextIndex groupIndex;             // group id -> index into groups

  const ManifestFile* findFile(std::string_view path) const;
  const ManifestGroup* findGroup(std::string_view id) const;
};

// Where a chunk lies in the currently installed copy of a file, and whether the
// installer may read it from there instead of fetching it.
struct ChunkSource {
  uint64_t offset = 0;
  uint64_t length = 0;
  bool reusable = false;
};

// One unit of installation: one chunked file, or the still missing members of one
// bundle. Shared by the queues, the fetcher and the installers.
struct FileJob {
  std::shared_ptr<const Manifest> manifest;
  int32_t fileIndex = -1;  // -1 for a bundle job
  int32_t groupIndex = -1;
  int32_t bundleIndex = -1;  // -1 for a file job
  std::vector<uint32_t> bundleFiles;
  std::vector<BlobRef> bundleRef;
  Priority priority = Priority::Critical;
  std::vector<ChunkSource> chunkSources;
  std::vector<uint8_t> chunkDone;
  std::atomic<int32_t> remaining{0};
  std::atomic<bool> cancelled{false};

  bool isBundleJob() const { return bundleIndex >= 0; }
};

// Largest manifest a pointer may name, and the range of "chunkSize".
inline constexpr uint64_t kMaxManifestBytes = 67108864;
inline constexpr int64_t kMinChunkSize = 4096;
inline constexpr int64_t kMaxChunkSize = 67108864;

// Reads and verifies the release pointer. The key is looked up and the signature
// verified before any other field is trusted. Ok fills `out`; BadSignature,
// UnknownKey or BadManifest leave it unchanged.
Outcome parseReleasePointer(std::string_view pointerText, std::string_view signatureText,
                            const std::vector<TrustedKey>& keys, ReleasePointer& out);

// Reads a whole manifest. Ok replaces `out` wholesale; BadManifest leaves it
// unchanged.
Outcome parseManifest(std::string_view manifestText, Manifest& out);

// One blob object of a manifest, given the manifest's chunk size. False for any
// broken rule; `out` is then in an unspecified state.
bool parseBlobRef(const net::Json& value, int64_t chunkSize, BlobRef& out);

// The path rule: 1-240 bytes, no leading or trailing "/", not beginning with
// ".assets", no empty, "." or ".." segment, no control byte and none of
// " * : < > ? \ |. Bytes from 0x80 up (UTF-8) are allowed.
bool isSafeAssetPath(std::string_view path);

// "blobs/" + first two characters + "/" + the digest.
std::string blobRemotePath(const std::string& wireSha256);

// What the sync does with a pointer that parsed: Ok to go on and fetch the
// manifest; BadManifest for another channel, AppTooOld below minApp, Rollback
// below the highest version adopted before. `alreadyCurrent` is set (with Ok)
// when the current manifest is the one the pointer names, so nothing more is to
// be done. `currentManifestSha256` is empty when no manifest is current.
Outcome acceptReleasePointer(const ReleasePointer& pointer, std::string_view storeChannel,
                             int64_t appVersionCode, int64_t highestVersion,
                             std::string_view currentManifestSha256, bool& alreadyCurrent);

// The manifest text fetched for `pointer`: exactly manifestSize bytes with the
// named SHA-256, a manifest that parses, of the pointer's version. Ok replaces
// `out`; BadManifest leaves it unchanged.
Outcome acceptManifest(const ReleasePointer& pointer, std::string_view manifestText, Manifest& out);

}  // namespace vantrel::assets
