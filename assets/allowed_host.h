// Which web hosts the client may send the player to (update pages): the
// service's own domain, its sub-domains and a built-in list of hosts.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace vantrel::assets {

// The host of an https URL: the text after "https://" up to the next "/" (or
// the end), lower-cased (A-Z only). Empty when the URL is not https or the host
// holds any of "@", ":", "?", "#", a blank or a backslash (user information, a
// port, a query or a fragment marker in the authority).
std::string hostOf(std::string_view url);

// True when the URL's host is `domain`, a sub-domain of it ("<x>.<domain>"), or
// one of `hosts`; false without a host.
bool isAllowedHost(std::string_view url, std::string_view domain, const std::vector<std::string>& hosts);
// The same with the build's service domain and allowed-host list.
bool isAllowedHost(std::string_view url);

}  // namespace vantrel::assets
