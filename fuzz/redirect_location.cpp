// Location headers come from any server a request reaches: resolving one against
// a base URL must never crash, and what it gives must split as a URL.
// fuzz-links: vantrel_net
#include <cstddef>
#include <cstdint>
#include <string>

#include "core/net/redirect.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string input(reinterpret_cast<const char*>(data), size);
  size_t cut = input.find('\n');
  std::string base = cut == std::string::npos ? "https://gw.example:8443/a/b/c?q" : input.substr(0, cut);
  std::string location = cut == std::string::npos ? input : input.substr(cut + 1);
  std::string resolved = vantrel::net::resolveLocation(base, location);
  std::string scheme, host, origin;
  if (!resolved.empty() && !vantrel::net::splitUrl(resolved, scheme, host, origin)) __builtin_trap();
  return 0;
}
