// The asset network status line: the audit counts and the " blocked=" field
// only while the assets-offline switch is on.
#include <gtest/gtest.h>

#include <string>

#include "core/net/transport_asset_counters.h"

namespace {

using namespace vantrel::net;

TEST(AssetNetCounters, AuditCountsAndTheBlockedFieldOnlyWhileOffline) {
  setAssetStoreOffline(0);
  EXPECT_EQ(assetNetStatusLine().find(" blocked="), std::string::npos);
  const uint64_t files = assetAuditFiles.load();
  const uint64_t mismatch = assetAuditMismatch.load();
  const uint64_t repaired = assetAuditRepaired.load();
  addAuditCounts(1, 0, 0);
  addAuditCounts(0, 1, 0);
  addAuditCounts(2, 0, 1);
  const std::string line = assetNetStatusLine();
  EXPECT_NE(line.find(" audit_files=" + std::to_string(files + 3) + " audit_mismatch=" +
                      std::to_string(mismatch + 1) + " audit_repaired=" + std::to_string(repaired + 1)),
            std::string::npos)
      << line;
  EXPECT_EQ(line.substr(line.rfind(' ') + 1), "audit_repaired=" + std::to_string(repaired + 1));
  // Offline, the blocked count ends the line, whatever its value.
  setAssetStoreOffline(1);
  const std::string offline = assetNetStatusLine();
  EXPECT_EQ(offline.substr(offline.rfind(' ') + 1), "blocked=" + std::to_string(blockedAssetRequests.load()));
  setAssetStoreOffline(0);
}

}  // namespace
