// The asset store: the verified copy of the release on the device. The asset
// boot opens it on its store thread; callers read it once tier 0 is ready.
// Until the store engine is in, a store holds no manifest: nothing is
// installed, no group is known and requests are dropped.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <string_view>

namespace vantrel::assets {

class AssetStore {
 public:
  // Version of the adopted manifest, 0 without one.
  int64_t manifestVersion() const { return manifestVersion_.load(); }
  // The installed local path of a release file; empty when not installed.
  std::string localPath(std::string_view) const { return {}; }
  // Bytes of the group's files not yet on the device; 0 when none is missing
  // or the group is unknown.
  uint64_t missingBytes(std::string_view) const { return 0; }
  // Whether the manifest has a group of that name.
  bool hasGroup(std::string_view) const { return false; }
  // Queues the group's download at that priority (0 most urgent).
  void requestGroup(std::string_view, int) {}

 private:
  std::atomic<int64_t> manifestVersion_{0};
};

}  // namespace vantrel::assets
