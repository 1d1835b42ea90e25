// Fuzz target: the audit cache's "state.tsv" reader. What it reads, written back
// and read again, gives the same entries.
// fuzz-links: vantrel_assets
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "assets/store/audit_state.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using vantrel::assets::parseAuditStateText;
  const auto entries = parseAuditStateText(std::string_view(reinterpret_cast<const char*>(data), size));
  const auto again = parseAuditStateText(vantrel::assets::auditStateText(entries));
  if (again.size() != entries.size()) __builtin_trap();
  auto it = again.begin();
  for (const auto& [path, e] : entries) {
    if (it->first != path || it->second.size != e.size || it->second.lastWrite != e.lastWrite ||
        it->second.sha256 != e.sha256 || it->second.verifiedAt != e.verifiedAt)
      __builtin_trap();
    ++it;
  }
  return 0;
}
