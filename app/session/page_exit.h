// The page-exit record: why and when this process last ended on purpose, read
// by the next start ("page.exit.v1" in the data folder: the reason, one space
// and the time in milliseconds).
#pragma once

#include <cstdint>
#include <string>

namespace vantrel_app {

// Rewrites "<dataDir>/page.exit.v1" (owner-only, replaced atomically) when both
// the folder and the reason are non-empty; otherwise does nothing. False when
// the file could not be written.
bool writePageExit(const std::string& dataDir, const std::string& reason, int64_t timeMs);

}  // namespace vantrel_app
