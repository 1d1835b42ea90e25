#include "assets/host_rules.h"

#include <algorithm>

#include "assets/build_inputs.h"
#include "core/text.h"

namespace vantrel::assets {

namespace {

constexpr std::string_view kHttps = "https://";

bool listed(const std::vector<std::string>& hosts, const std::string& host) {
  return std::find(hosts.begin(), hosts.end(), host) != hosts.end();
}

}  // namespace

std::string httpsHost(std::string_view url) {
  if (url.substr(0, kHttps.size()) != kHttps) return {};
  std::string_view host = url.substr(kHttps.size());
  host = host.substr(0, host.find('/'));
  if (host.find_first_of("@:?# \\") != std::string_view::npos) return {};
  return vantrel::asciiLower(host);
}

const std::vector<std::string>& extraAllowedHosts() {
  static const std::vector<std::string> hosts = [] {
    std::vector<std::string> list;
    for (const std::string& h : vantrel::build::assetHosts()) list.push_back(vantrel::asciiLower(h));
    return list;
  }();
  return hosts;
}

bool isAllowedHost(std::string_view url) {
  const std::string host = httpsHost(url);
  if (host.empty()) return false;
  const std::string domain = vantrel::asciiLower(vantrel::build::serviceDomain());
  if (!domain.empty()) {
    if (host == domain) return true;
    if (host.size() >= domain.size() + 2 &&
        host.compare(host.size() - domain.size(), domain.size(), domain) == 0 &&
        host[host.size() - domain.size() - 1] == '.')
      return true;
  }
  return listed(extraAllowedHosts(), host);
}

bool isAllowedAssetBase(std::string_view url, const std::vector<std::string>& extraHosts) {
  if (url.size() < 10 || url.back() != '/') return false;
  const std::string host = httpsHost(url);
  if (host.empty()) return false;
  return listed(extraAllowedHosts(), host) || listed(extraHosts, host);
}

}  // namespace vantrel::assets
