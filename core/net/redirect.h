// The client's own redirect rules: only GET and HEAD, at most 3 hops, only to
// HTTPS URLs on hosts the request names, and credentials dropped as soon as a
// hop changes host. A refused redirect comes back as the redirect answer with
// error "redirect refused: <reason>".
#pragma once

#include <functional>
#include <string>

#include "core/net/http_transport.h"

namespace vantrel::net {

HttpResponse followRedirects(const HttpRequest& request,
                             const std::function<HttpResponse(const HttpRequest&)>& sendOnce);

// The absolute URL a Location value names, relative to baseUrl; empty when it
// cannot be resolved.
std::string resolveLocation(const std::string& baseUrl, const std::string& location);

// scheme: lower case, letters only; host: lower case, without the port (an
// authority holding "]" stays whole); origin: the URL up to the end of the
// authority, case unchanged. False when the URL is not absolute.
bool splitUrl(const std::string& url, std::string& scheme, std::string& host, std::string& origin);

}  // namespace vantrel::net
