// Process-wide switches and counters of the asset network that the HTTP
// transport feeds: the assets-offline switch, the bundle flag, the blocked
// request counter and the per-host request and byte totals. The asset store
// adds its integrity audit counts; the main loop logs the status line.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>

namespace vantrel::net {

// Any value other than 0 means on.
void setAssetStoreOffline(int on);
void setAssetStoreBundled(int on);
bool assetStoreOffline();

// Asset requests refused while offline.
extern std::atomic<uint64_t> blockedAssetRequests;

// Integrity audit counts, written by the asset store.
extern std::atomic<uint64_t> assetAuditFiles;
extern std::atomic<uint64_t> assetAuditMismatch;
extern std::atomic<uint64_t> assetAuditRepaired;

// Classifies the URL with assetUrlKind; kind 1 counts one release request and
// `bytes`, kind 2 one shared-asset request and `bytes`; kind 0 counts nothing.
// Returns the kind.
int recordAssetFetch(const std::string& url, uint64_t bytes);

// Adds to the three integrity audit counters.
void addAuditCounts(uint64_t files, uint64_t mismatches, uint64_t repaired);

// "ASSET_NET release_requests=N release_bytes=N shared_requests=N shared_bytes=N
// bundled=N audit_files=N audit_mismatch=N audit_repaired=N", followed by
// " blocked=N" only while the assets-offline switch is on.
std::string assetNetStatusLine();

}  // namespace vantrel::net
