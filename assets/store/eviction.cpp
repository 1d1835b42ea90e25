// The cache budget: installed files of evictable groups are deleted again,
// least recently used first, once they have not been used for a while and no
// lease, job or region focus holds them.
#include <algorithm>

#include "assets/store/asset_store_impl.h"

namespace vantrel::assets {

namespace {

struct Candidate {
  std::string path;
  uint64_t size = 0;
  int64_t lastUsed = 0;
  std::string group;
};

// Install records of files that the manifest lists in an evictable group, and
// the sum of their recorded sizes (whatever their digest).
std::vector<Candidate> evictable(const Manifest& m, const StoreState& state, uint64_t& total) {
  std::vector<Candidate> candidates;
  total = 0;
  for (auto& [path, record] : state.records()) {
    const ManifestFile* file = m.findFile(path);
    if (!file) continue;
    const ManifestGroup& group = m.groups[static_cast<size_t>(file->group)];
    if (!group.evictable) continue;
    const uint64_t size = static_cast<uint64_t>(std::max<int64_t>(record.size, 0));
    candidates.push_back(Candidate{path, size, record.lastUsed, group.id});
    total += size;
  }
  return candidates;
}

}  // namespace

uint64_t AssetStore::Impl::evict(uint64_t budget) {
  if (unboundedCache.load()) return 0;
  const auto m = currentManifest();
  if (!m) return 0;
  uint64_t total = 0;
  std::vector<Candidate> candidates = evictable(*m, state, total);
  std::sort(candidates.begin(), candidates.end(),
            [](const Candidate& a, const Candidate& b) { return a.lastUsed < b.lastUsed; });
  const int64_t now = nowSeconds();
  const uint64_t minAge = config.evictMinAgeSeconds;

  uint64_t removed = 0;
  for (const Candidate& candidate : candidates) {
    if (total <= budget) break;
    // Age in 128 bits: a damaged record may hold any lastUsed.
    const __int128 age = static_cast<__int128>(now) - candidate.lastUsed;
    if (age < static_cast<__int128>(minAge)) continue;
    {
      std::lock_guard<std::mutex> lock(mutex);
      auto lease = leases.find(candidate.path);
      if (lease != leases.end() && lease->second > 0) continue;
      if (jobs.count(candidate.path) || focusSet.count(candidate.group)) continue;
      // From here until the file is gone, no lease is handed out for it.
      if (!removing.insert(candidate.path).second) continue;
    }
    testPoint("evict", candidate.path);
    {
      PathLocks::Guard guard(commitLocks, candidate.path);
      state.remove(candidate.path);
    }
    {
      std::lock_guard<std::mutex> lock(mutex);
      removing.erase(candidate.path);
    }
    total -= candidate.size;
    removed += candidate.size;
  }
  if (removed > 0) state.save(false, now, 2);
  return removed;
}

uint64_t AssetStore::Impl::evictableBytes() const {
  const auto m = currentManifest();
  if (!m) return 0;
  uint64_t total = 0;
  evictable(*m, state, total);
  return total;
}

bool AssetStore::Impl::ensureSpace(uint64_t bytes) {
  if (unboundedCache.load()) return true;
  const uint64_t limit = cacheLimit.load();
  if (limit < bytes) return false;
  evict(limit - bytes);
  return evictableBytes() <= limit - bytes;
}

}  // namespace vantrel::assets
