#include "core/net/transport_asset_counters.h"

#include "core/net/http_transport.h"

namespace vantrel::net {

namespace {
std::atomic<int> gOffline{0};
std::atomic<int> gBundled{0};
std::atomic<uint64_t> gReleaseRequests{0};
std::atomic<uint64_t> gReleaseBytes{0};
std::atomic<uint64_t> gSharedRequests{0};
std::atomic<uint64_t> gSharedBytes{0};
}  // namespace

std::atomic<uint64_t> blockedAssetRequests{0};
std::atomic<uint64_t> assetAuditFiles{0};
std::atomic<uint64_t> assetAuditMismatch{0};
std::atomic<uint64_t> assetAuditRepaired{0};

void setAssetStoreOffline(int on) {
  gOffline.store(on);
}
void setAssetStoreBundled(int on) {
  gBundled.store(on);
}
bool assetStoreOffline() {
  return gOffline.load() != 0;
}

int recordAssetFetch(const std::string& url, uint64_t bytes) {
  int kind = assetUrlKind(url);
  if (kind == 1) {
    gReleaseRequests.fetch_add(1);
    gReleaseBytes.fetch_add(bytes);
  } else if (kind == 2) {
    gSharedRequests.fetch_add(1);
    gSharedBytes.fetch_add(bytes);
  }
  return kind;
}

std::string assetNetStatusLine() {
  auto n = [](const std::atomic<uint64_t>& v) { return std::to_string(v.load()); };
  return "ASSET_NET release_requests=" + n(gReleaseRequests) + " release_bytes=" + n(gReleaseBytes) +
         " shared_requests=" + n(gSharedRequests) + " shared_bytes=" + n(gSharedBytes) +
         " bundled=" + std::to_string(gBundled.load() != 0 ? 1 : 0) + " audit_files=" + n(assetAuditFiles) +
         " audit_mismatch=" + n(assetAuditMismatch) + " audit_repaired=" + n(assetAuditRepaired) +
         (gOffline.load() != 0 ? " blocked=" + n(blockedAssetRequests) : std::string());
}

void addAuditCounts(uint64_t files, uint64_t mismatches, uint64_t repaired) {
  assetAuditFiles.fetch_add(files);
  assetAuditMismatch.fetch_add(mismatches);
  assetAuditRepaired.fetch_add(repaired);
}

}  // namespace vantrel::net
