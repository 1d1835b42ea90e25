// Fuzz target: HTTP dates and Retry-After values. No input is undefined
// behaviour, and every delay lies in 0 .. 900,000 ms.
// fuzz-links: vantrel_assets
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "assets/store/http_retry.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  if (const auto when = vantrel::assets::parseHttpDate(text); when && !std::isfinite(*when)) __builtin_trap();
  for (double now : {0.0, 784111777000.0, -1e18}) {
    const auto delay = vantrel::assets::parseRetryAfter(text, now);
    if (delay && !(*delay >= 0.0 && *delay <= 900000.0)) __builtin_trap();
  }
  return 0;
}
