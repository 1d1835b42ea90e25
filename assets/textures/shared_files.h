// The shared verified file cache: release files outside the packs (sounds,
// web world files) fetched on demand from the allowed hosts, checked against
// the manifest's digests and kept on the device. The asset boot creates it with
// texture streaming; until the cache is in, no file is fetched.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace vantrel::assets {

class SharedFiles {
 public:
  // The base address the files come from; empty when none is configured.
  const std::string& baseUrl() const { return baseUrl_; }
  // Fetches a release file ("game-assets/..."): 0 delivered from the device,
  // 1 downloaded, negative on failure (then `out` is untouched).
  int fetch(const std::string& path, std::vector<uint8_t>& out);

 private:
  std::string baseUrl_;
};

}  // namespace vantrel::assets
