// Installation: a chunked file assembled in a numbered temporary (reusing
// chunks the installed copy already holds), verified and renamed into place;
// the still missing members of a bundle cut out of the verified bundle and
// written atomically. An installed file only ever changes by a rename, so a
// reader sees the old or the new complete file.
#include <unistd.h>

#include <cstdio>
#include <limits>
#include <system_error>

#include "assets/digest.h"
#include "assets/file_io.h"
#include "assets/store/asset_store_impl.h"
#include "assets/store/blob_codec.h"

namespace vantrel::assets {

namespace fs = std::filesystem;

namespace {

uint64_t saturatingAdd(uint64_t a, uint64_t b) {
  return a > std::numeric_limits<uint64_t>::max() - b ? std::numeric_limits<uint64_t>::max() : a + b;
}

// The unpacked bytes of a downloaded blob, verified against its digest.
bool readVerifiedBlob(const fs::path& path, const BlobRef& blob, std::string& out) {
  std::string stored;
  return readFileBytes(path, stored) && decodeBlob(blob, stored, out) && sha256Hex(out) == blob.sha256;
}

}  // namespace

bool AssetStore::Impl::hasBlob(const BlobRef& blob) const {
  const fs::path path = blobPath(blob);
  std::error_code ec;
  const fs::file_status status = fs::symlink_status(path, ec);
  if (ec || !fs::is_regular_file(status)) return false;
  const uintmax_t size = fs::file_size(path, ec);
  return !ec && size == blob.wireSize;
}

bool AssetStore::Impl::stillWanted(const FileJob& job) const {
  return !job.cancelled.load() && currentManifest() == job.manifest;
}

bool AssetStore::Impl::haveDiskSpaceFor(uint64_t bytes) {
  std::optional<uint64_t> free = freeSpace();
  if (!free || *free >= saturatingAdd(bytes, config.diskReserveBytes)) return true;
  const uint64_t evictable = evictableBytes();
  evict(evictable > bytes ? evictable - bytes : 0);
  free = freeSpace();
  return !free || *free >= saturatingAdd(bytes, config.diskReserveBytes / 4);
}

void AssetStore::Impl::installFile(const FetchTask& task, net::HttpTransport* transport) {
  FileJob& job = *task.job;
  if (job.isBundleJob()) {
    installBundle(task, transport);
    return;
  }
  const Manifest& m = *job.manifest;
  const ManifestFile& file = m.files[static_cast<size_t>(job.fileIndex)];
  const std::string& groupId = m.groups[static_cast<size_t>(file.group)].id;

  if (!haveDiskSpaceFor(static_cast<uint64_t>(file.size))) {
    jobFailed(task, Outcome::DiskFull);
    return;
  }
  const fs::path temporary =
      assetsDir(config.rootDir) / "tmp" / (std::to_string(tempSequence.fetch_add(1)) + ".tmp");
  std::FILE* out = std::fopen(temporary.c_str(), "wb");
  if (!out) {
    jobFailed(task, Outcome::Io);
    return;
  }
  const fs::path target = config.rootDir / file.path;

  Outcome outcome = Outcome::Ok;
  bool streamFailed = false;
  Sha256Hasher hasher;
  std::FILE* installed = nullptr;
  bool installedOpened = false;
  std::string bytes;
  for (size_t i = 0; i < file.chunks.size() && outcome == Outcome::Ok; ++i) {
    const BlobRef& chunk = file.chunks[i];
    const ChunkSource& source = job.chunkSources[i];
    bool have = false;
    if (source.reusable) {
      if (!installedOpened) {
        installed = std::fopen(target.c_str(), "rb");
        installedOpened = true;
      }
      if (installed && source.offset <= static_cast<uint64_t>(std::numeric_limits<off_t>::max()) &&
          ::fseeko(installed, static_cast<off_t>(source.offset), SEEK_SET) == 0) {
        bytes.resize(static_cast<size_t>(source.length));
        have = std::fread(bytes.data(), 1, bytes.size(), installed) == bytes.size() &&
               sha256Hex(bytes) == chunk.sha256;
      }
    }
    // A blob that fails to read, decode or verify is fetched once more.
    for (int attempt = 0; !have && attempt < 2; ++attempt) {
      const Outcome fetched = fetchBlob(chunk, jobPriority(job), transport);
      if (fetched != Outcome::Ok) {
        outcome = fetched;
        break;
      }
      const fs::path blobFile = blobPath(chunk);
      have = readVerifiedBlob(blobFile, chunk, bytes);
      if (!have) {
        std::error_code ec;
        fs::remove(blobFile, ec);
        if (attempt == 1) outcome = Outcome::Corrupt;
      }
    }
    if (!have) break;
    if (!bytes.empty() && std::fwrite(bytes.data(), 1, bytes.size(), out) != bytes.size())
      streamFailed = true;
    hasher.add(bytes);
  }
  // On disk before it can be renamed into place.
  streamFailed = std::fflush(out) != 0 || streamFailed;
  streamFailed = ::fsync(::fileno(out)) != 0 || streamFailed;
  streamFailed = std::fclose(out) != 0 || streamFailed;
  if (installed) std::fclose(installed);

  if (outcome == Outcome::Ok) {
    std::error_code ec;
    if (streamFailed || hasher.finishHex() != file.sha256)
      outcome = Outcome::Corrupt;
    else if (fs::file_size(temporary, ec) != static_cast<uintmax_t>(file.size) || ec)
      outcome = Outcome::Io;
  }
  if (outcome == Outcome::Ok) {
    testPoint("commit", file.path);
    // One writer of a path at a time, and only while the job is still wanted: an
    // install that a newer release made obsolete must not put its bytes (and a
    // record) over the newer install of the same path.
    PathLocks::Guard guard(commitLocks, file.path);
    if (!stillWanted(job)) {
      outcome = Outcome::Cancelled;
    } else {
      std::error_code ec;
      fs::create_directories(target.parent_path(), ec);
      fs::rename(temporary, target, ec);
      if (ec)
        outcome = Outcome::Io;
      else
        recordInstalled(file, m, nowSeconds());
    }
  }
  if (outcome == Outcome::Ok) {
    for (size_t i = 0; i < file.chunks.size(); ++i) {
      if (job.chunkSources[i].reusable) continue;
      std::error_code ec;
      fs::remove(blobPath(file.chunks[i]), ec);
    }
    jobSucceeded(task, groupId);
    return;
  }
  std::error_code ec;
  fs::remove(temporary, ec);
  log("install failed: " + file.path + " (" + outcomeName(outcome) + ")");
  jobFailed(task, outcome);
}

void AssetStore::Impl::installBundle(const FetchTask& task, net::HttpTransport* transport) {
  FileJob& job = *task.job;
  const Manifest& m = *job.manifest;
  const BlobRef& bundle = job.bundleRef.front();
  const std::string& groupId = m.groups[static_cast<size_t>(job.groupIndex)].id;
  uint64_t bytes = 0;
  for (uint32_t index : job.bundleFiles)
    bytes = saturatingAdd(bytes, static_cast<uint64_t>(m.files[index].size));

  if (!haveDiskSpaceFor(bytes)) {
    jobFailed(task, Outcome::DiskFull);
    return;
  }
  const fs::path blobFile = blobPath(bundle);
  Outcome outcome = Outcome::Ok;
  std::string unpacked;
  for (int pass = 0; pass < 2; ++pass) {
    const Outcome fetched = fetchBlob(bundle, jobPriority(job), transport);
    if (fetched != Outcome::Ok) {
      outcome = fetched;
      break;
    }
    if (readVerifiedBlob(blobFile, bundle, unpacked)) break;
    std::error_code ec;
    fs::remove(blobFile, ec);
    if (pass == 1) outcome = Outcome::Corrupt;
  }
  // Members written before a failure stay installed and recorded.
  for (size_t i = 0; outcome == Outcome::Ok && i < job.bundleFiles.size(); ++i) {
    const ManifestFile& member = m.files[job.bundleFiles[i]];
    const uint64_t size = static_cast<uint64_t>(member.size);
    if (member.bundleOffset > unpacked.size() || size > unpacked.size() - member.bundleOffset) {
      outcome = Outcome::Corrupt;
      break;
    }
    const std::string_view content(unpacked.data() + member.bundleOffset, static_cast<size_t>(size));
    if (sha256Hex(content) != member.sha256) {
      outcome = Outcome::Corrupt;
      break;
    }
    testPoint("commit", member.path);
    PathLocks::Guard guard(commitLocks, member.path);
    if (!stillWanted(job))
      outcome = Outcome::Cancelled;
    else if (!writeFileAtomic(config.rootDir / member.path, content))
      outcome = Outcome::Io;
    else
      recordInstalled(member, m, nowSeconds());
  }
  if (outcome == Outcome::Ok) {
    std::error_code ec;
    fs::remove(blobFile, ec);
    jobSucceeded(task, groupId);
    return;
  }
  log("bundle install failed: " + jobKey(job) + " (" + outcomeName(outcome) + ")");
  jobFailed(task, outcome);
}

}  // namespace vantrel::assets
