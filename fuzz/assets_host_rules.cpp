// The host rule over arbitrary address text: a host is only ever found in an
// https address, is lower case and free of the refused characters; an allowed
// host or asset base always has such a host, and an asset base ends in "/".
// fuzz-links: vantrel_assets
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "assets/host_rules.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  // Text after the first NUL names one extra (fallback) host.
  const size_t nul = text.find('\0');
  const std::string url(text.substr(0, nul));
  std::vector<std::string> extra;
  if (nul != std::string_view::npos) extra.emplace_back(text.substr(nul + 1));

  const std::string host = vantrel::assets::httpsHost(url);
  if (!host.empty()) {
    if (url.rfind("https://", 0) != 0) std::abort();
    if (host.find_first_of("@:?# \\/") != std::string::npos) std::abort();
    for (char c : host)
      if (c >= 'A' && c <= 'Z') std::abort();
  }
  if (vantrel::assets::isAllowedHost(url) && host.empty()) std::abort();
  if (vantrel::assets::isAllowedAssetBase(url, extra)) {
    if (host.empty() || url.size() < 10 || url.back() != '/') std::abort();
  }
  return 0;
}
