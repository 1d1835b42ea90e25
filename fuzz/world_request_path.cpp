// The web request rules over arbitrary text: the base derived from a gateway
// address never ends in "/", and a path the rule accepts never moves a request
// to another host than its base names.
// fuzz-links: vantrel_app
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "app/world/web_requests.h"
#include "core/net/transport_url.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const size_t nul = text.find('\0');
  const std::string gateway(text.substr(0, nul));
  const std::string path =
      nul == std::string_view::npos ? std::string("/") : std::string(text.substr(nul + 1));

  const std::string base = vantrel_app::webRequestBase(gateway, "https://game.example");
  if (!base.empty() && base.back() == '/') std::abort();
  if (!vantrel_app::isRequestPath(path)) return 0;
  if (path.empty() || path.front() != '/') std::abort();
  vantrel::net::TransportUrl own;
  vantrel::net::TransportUrl sent;
  if (!vantrel::net::parseTransportUrl(base + "/", own)) return 0;
  if (!vantrel::net::parseTransportUrl(base + path, sent)) return 0;
  if (sent.host != own.host || sent.port != own.port || sent.scheme != own.scheme) std::abort();
  return 0;
}
