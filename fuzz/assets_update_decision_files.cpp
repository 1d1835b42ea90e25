// Fuzz target: the small files of the update and pack checks. The same bytes
// are read as "apk_skipped"/"apk_autofail" and as "restart_log". A restart log
// written from the parsed entries reads back to the same entries whenever no
// reason holds a line end.
// fuzz-links: vantrel_assets
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "assets/pack_check.h"
#include "assets/update_checker.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace vantrel::assets;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  (void)decisionNumberFromText(text);
  const std::vector<RestartEntry> entries = parseRestartLog(text);
  for (const RestartEntry& entry : entries) {
    if (entry.reason.find('\n') != std::string::npos) __builtin_trap();
  }
  // A reason ending in a carriage return loses it on the way back; leave those.
  for (const RestartEntry& entry : entries) {
    if (!entry.reason.empty() && entry.reason.back() == '\r') return 0;
  }
  const std::vector<RestartEntry> again = parseRestartLog(restartLogText(entries));
  if (again.size() != entries.size()) __builtin_trap();
  for (size_t i = 0; i < again.size(); ++i) {
    if (again[i].time != entries[i].time || again[i].reason != entries[i].reason) __builtin_trap();
  }
  return 0;
}
