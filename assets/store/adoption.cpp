// Switching to a newly accepted manifest without losing what the app asked
// for, clearing out what the new release no longer holds, and the queries of
// installed files: leases and missing bytes.
#include <system_error>
#include <unordered_set>

#include "assets/store/asset_store_impl.h"

namespace vantrel::assets {

namespace fs = std::filesystem;

void AssetStore::Impl::adoptManifest(std::shared_ptr<const Manifest> m, const std::string& sha256) {
  TierRequest tier;
  std::vector<std::pair<std::string, Priority>> groups;
  Focus focused;
  {
    std::lock_guard<std::mutex> lock(mutex);
    manifest = std::move(m);
    manifestSha256 = sha256;
    for (auto& queue : queues) queue.clear();
    // Work already running keeps its own manifest alive through the job and
    // finds the job cancelled before it records anything.
    for (auto& entry : jobs) entry.second->cancelled.store(true);
    jobs.clear();
    groups.assign(requestedGroups.begin(), requestedGroups.end());
    tier = tierRequest;
    focused = focus;
  }
  work.notify_all();
  if (tier.set) requestTier(tier.maxTier, tier.priority);
  for (const auto& [id, priority] : groups) requestGroup(id, priority);
  if (focused.set) focusRegion(focused.x, focused.z, focused.nearRadius, focused.farRadius);
}

uint64_t AssetStore::Impl::pruneAfterSync() {
  const auto m = currentManifest();
  if (!m) return 0;
  uint64_t removed = 0;
  for (const auto& entry : state.records()) {
    if (m->findFile(entry.first)) continue;
    if (const std::optional<uint64_t> size = removeUnleased(entry.first)) removed += *size;
  }

  std::unordered_set<std::string> named;
  for (const ManifestFile& file : m->files) {
    for (const BlobRef& chunk : file.chunks) named.insert(chunk.wireSha256);
  }
  for (const ManifestGroup& group : m->groups) {
    for (const BlobRef& bundle : group.bundles) named.insert(bundle.wireSha256);
  }
  // Downloads the manifest still names survive (a ".part" resumes later); every
  // other entry goes. A listing error ends the walk quietly.
  std::vector<fs::path> doomed;
  std::error_code ec;
  for (fs::directory_iterator it(assetsDir(config.rootDir) / "dl", ec), end; !ec && it != end;
       it.increment(ec)) {
    const fs::path& entry = it->path();
    if (!named.count(entry.filename().stem().string())) doomed.push_back(entry);
  }
  for (const fs::path& entry : doomed) {
    std::error_code removeError;
    fs::remove_all(entry, removeError);
  }
  return removed;
}

std::string AssetStore::Impl::leaseFile(const std::string& path) {
  const auto m = currentManifest();
  if (!m) return {};
  const ManifestFile* file = m->findFile(path);
  if (!file || !state.hasDigest(file->path, file->sha256)) return {};
  const fs::path local = config.rootDir / file->path;
  std::error_code ec;
  const fs::file_status status = fs::symlink_status(local, ec);
  if (ec || !fs::is_regular_file(status)) {
    state.remove(file->path);
    return {};
  }
  {
    std::lock_guard<std::mutex> lock(mutex);
    // A file being deleted, or deleted since the check above, is not handed out.
    if (removing.count(file->path) || !state.hasDigest(file->path, file->sha256)) return {};
    ++leases[file->path];
  }
  state.touch(file->path, nowSeconds());
  return local.string();
}

uint64_t AssetStore::Impl::missingBytes(const std::string& groupId) const {
  const auto m = currentManifest();
  const ManifestGroup* group = m ? m->findGroup(groupId) : nullptr;
  if (!group) return 0;
  uint64_t missing = 0;
  for (int32_t index : group->files) {
    const ManifestFile& file = m->files[static_cast<size_t>(index)];
    if (!state.hasDigest(file.path, file.sha256)) missing += file.downloadBytes;
  }
  return missing;
}

uint64_t AssetStore::Impl::missingBytesUpToTier(int maxTier) const {
  const auto m = currentManifest();
  if (!m) return 0;
  uint64_t missing = 0;
  for (const ManifestGroup& group : m->groups) {
    if (group.tier > maxTier) continue;
    for (int32_t index : group.files) {
      const ManifestFile& file = m->files[static_cast<size_t>(index)];
      if (!state.hasDigest(file.path, file.sha256)) missing += file.downloadBytes;
    }
  }
  return missing;
}

}  // namespace vantrel::assets
