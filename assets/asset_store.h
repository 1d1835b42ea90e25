// The asset store: the verified copy of the release on the device. The asset
// boot opens it on its store thread; callers read it once tier 0 is ready.
#pragma once

#include <atomic>
#include <cstdint>

namespace vantrel::assets {

class AssetStore {
 public:
  // Version of the adopted manifest, 0 without one.
  int64_t manifestVersion() const { return manifestVersion_.load(); }

 private:
  std::atomic<int64_t> manifestVersion_{0};
};

}  // namespace vantrel::assets
