// The one host rule of the client's address checks: which https addresses may
// serve pages, downloads and asset packs. A host is the text between "https://"
// and the next "/"; one that carries a user part, a port, a query or fragment
// marker, a blank or a backslash counts as no host at all.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace vantrel::assets {

// The host of an https address in ASCII lower case; empty for any other
// scheme and for a host holding '@', ':', '?', '#', ' ' or '\'.
std::string httpsHost(std::string_view url);

// The three hosts accepted besides the service's own domain, in order: the
// asset host, the game host and the alternative release host (build inputs).
const std::vector<std::string>& extraAllowedHosts();

// True when the address's host is the service's own domain, a dot-separated
// sub-domain of it, or one of extraAllowedHosts().
bool isAllowedHost(std::string_view url);

// The check of an asset pack base address: at least 10 characters, ending in
// "/", and a host that is one of extraAllowedHosts() or of `extraHosts` (the
// remote configuration's fallback hosts). The service domain alone does not
// qualify.
bool isAllowedAssetBase(std::string_view url, const std::vector<std::string>& extraHosts);

}  // namespace vantrel::assets
