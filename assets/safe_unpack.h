// Unpacking of downloaded release packages (zip) into a folder, in this
// process, with every entry checked first: the package comes from the network,
// so nothing in it may write outside the target folder or create anything but
// plain folders and files.
#pragma once

#include <cstdint>
#include <string>

namespace vantrel::assets {

struct UnpackLimits {
  uint64_t maxEntries = 100000;
  uint64_t maxBytes = 8ull << 30;  // unpacked bytes of all files together
};

struct UnpackResult {
  bool ok = false;
  std::string error;  // why the package was refused or could not be read; empty on success
  uint64_t entries = 0;
  uint64_t bytes = 0;
};

// Unpacks the zip file at `zipPath` into the existing folder `targetDir`.
// Refused: entries with an absolute path, an empty name or a ".." component,
// symbolic and hard links, devices, FIFOs and sockets, more than
// `limits.maxEntries` entries or more than `limits.maxBytes` unpacked. Modes
// are masked to 0755 (execute bits of files kept; set-user-id, set-group-id,
// sticky and group or other write dropped). On a refusal or a read error the
// entries unpacked so far stay in `targetDir`; nothing is written elsewhere.
UnpackResult unpackZip(const std::string& zipPath, const std::string& targetDir,
                       const UnpackLimits& limits = {});

}  // namespace vantrel::assets
