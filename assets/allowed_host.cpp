#include "assets/allowed_host.h"

#include <algorithm>

#include "assets/build_inputs.h"

namespace vantrel::assets {

std::string hostOf(std::string_view url) {
  constexpr std::string_view kScheme = "https://";
  if (url.substr(0, kScheme.size()) != kScheme) return {};
  std::string_view host = url.substr(kScheme.size());
  host = host.substr(0, host.find('/'));
  if (host.find_first_of("@:?# \\") != std::string_view::npos) return {};
  std::string lower(host);
  for (char& c : lower) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return lower;
}

bool isAllowedHost(std::string_view url, std::string_view domain, const std::vector<std::string>& hosts) {
  const std::string host = hostOf(url);
  if (host.empty()) return false;
  if (!domain.empty()) {
    if (host == domain) return true;
    if (host.size() >= domain.size() + 2 &&
        host.compare(host.size() - domain.size(), domain.size(), domain) == 0 &&
        host[host.size() - domain.size() - 1] == '.') {
      return true;
    }
  }
  return std::find(hosts.begin(), hosts.end(), host) != hosts.end();
}

bool isAllowedHost(std::string_view url) {
  return isAllowedHost(url, build::serviceDomain(), build::allowedHosts());
}

}  // namespace vantrel::assets
