#include "core/net/redirect.h"

#include <algorithm>
#include <vector>

#include "core/text.h"

namespace vantrel::net {

namespace {

constexpr int kHopLimit = 3;

bool isRedirectStatus(int status) {
  return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

bool isAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// A value is absolute when its "://" comes before any "/", "?" or "#".
bool looksAbsolute(const std::string& value) {
  if (value.size() <= 2) return false;
  size_t sep = value.find("://");
  if (sep == std::string::npos) return false;
  size_t firstDelim = value.find_first_of("/?#");
  return firstDelim == std::string::npos || sep < firstDelim || sep == firstDelim;
}

std::string resolveRelativePath(const std::string& origin, const std::string& basePath, const std::string& value) {
  size_t lastSlash = basePath.rfind('/');
  std::string directory = lastSlash == std::string::npos ? "/" : basePath.substr(0, lastSlash + 1);
  std::string joined = directory + value;
  size_t cut = joined.find_first_of("?#");
  std::string path = cut == std::string::npos ? joined : joined.substr(0, cut);
  std::string suffix = cut == std::string::npos ? std::string() : joined.substr(cut);

  // Segments between "/" after the leading one.
  std::vector<std::string> segments;
  std::vector<std::string> kept;
  size_t pos = path.empty() || path[0] != '/' ? 0 : 1;
  while (true) {
    size_t next = path.find('/', pos);
    segments.push_back(path.substr(pos, next == std::string::npos ? std::string::npos : next - pos));
    if (next == std::string::npos) break;
    pos = next + 1;
  }
  for (size_t i = 0; i < segments.size(); ++i) {
    const std::string& seg = segments[i];
    bool last = i + 1 == segments.size();
    if (seg == "..") {
      if (!kept.empty()) kept.pop_back();
      if (last) kept.emplace_back();
    } else if (seg == ".") {
      if (last) kept.emplace_back();
    } else {
      kept.push_back(seg);
    }
  }
  std::string newPath;
  for (const std::string& seg : kept) newPath += "/" + seg;
  if (newPath.empty()) newPath = "/";
  return origin + newPath + suffix;
}

}  // namespace

bool splitUrl(const std::string& url, std::string& scheme, std::string& host, std::string& origin) {
  if (url.size() <= 2) return false;
  size_t sep = url.find("://");
  if (sep == std::string::npos || sep == 0) return false;
  std::string s = url.substr(0, sep);
  if (!std::all_of(s.begin(), s.end(), isAsciiLetter)) return false;
  size_t authStart = sep + 3;
  size_t authEnd = url.find_first_of("/?#", authStart);
  if (authEnd == std::string::npos) authEnd = url.size();
  std::string authority = url.substr(authStart, authEnd - authStart);
  if (authority.empty() || authority.find('@') != std::string::npos) return false;
  std::string h = authority;
  if (h.find(':') != std::string::npos && h.find(']') == std::string::npos) h = h.substr(0, h.rfind(':'));
  scheme = vantrel::asciiLower(s);
  host = vantrel::asciiLower(h);
  origin = url.substr(0, authEnd);
  return true;
}

std::string resolveLocation(const std::string& baseUrl, const std::string& location) {
  size_t begin = location.find_first_not_of(" \t");
  if (begin == std::string::npos) return {};
  size_t end = location.find_last_not_of(" \t\r\n");
  if (end == std::string::npos || end < begin) return {};
  std::string value = location.substr(begin, end - begin + 1);
  for (unsigned char c : value)
    if (c < 0x20 || c == 0x7F) return {};

  std::string scheme, host, origin;
  if (looksAbsolute(value)) return splitUrl(value, scheme, host, origin) ? value : std::string();
  if (!splitUrl(baseUrl, scheme, host, origin)) return {};
  if (value.rfind("//", 0) == 0) {
    std::string candidate = scheme + ":" + value;
    std::string s2, h2, o2;
    return splitUrl(candidate, s2, h2, o2) ? candidate : std::string();
  }
  if (value[0] == '/') return origin + value;
  std::string basePath = baseUrl.substr(origin.size());
  size_t cut = basePath.find_first_of("?#");
  if (cut != std::string::npos) basePath.resize(cut);
  if (value[0] == '?') return origin + (basePath.empty() ? std::string("/") : basePath) + value;
  return resolveRelativePath(origin, basePath, value);
}

HttpResponse followRedirects(const HttpRequest& request,
                             const std::function<HttpResponse(const HttpRequest&)>& sendOnce) {
  HttpResponse current = sendOnce(request);
  std::string method = vantrel::asciiLower(request.method);
  if (request.maxRedirects < 1 || (method != "get" && method != "head")) return current;

  const int limit = std::min(request.maxRedirects, kHopLimit);
  HttpRequest hop = request;
  int hops = 0;
  auto refuse = [&current](const std::string& reason) {
    current.error = "redirect refused: " + reason;
    return current;
  };
  while (true) {
    if (!isRedirectStatus(current.status)) return current;
    if (hops >= limit) return refuse("too many redirects");
    auto loc = current.headers.find("location");
    if (loc == current.headers.end()) return refuse("no location");
    std::string target = resolveLocation(hop.url, loc->second);
    std::string scheme, host, origin;
    if (target.empty() || !splitUrl(target, scheme, host, origin)) return refuse("bad location");
    if (scheme != "https") return refuse("not https: " + target);
    bool allowed = std::any_of(request.redirectHosts.begin(), request.redirectHosts.end(),
                               [&host](const std::string& h) { return vantrel::asciiLower(h) == host; });
    if (!allowed) return refuse("host not allowed: " + host);

    std::string curScheme, curHost, curOrigin;
    if (!splitUrl(hop.url, curScheme, curHost, curOrigin) || curHost != host) {
      for (auto it = hop.headers.begin(); it != hop.headers.end();) {
        std::string name = vantrel::asciiLower(it->first);
        if (name == "authorization" || name == "cookie" || name == "proxy-authorization")
          it = hop.headers.erase(it);
        else
          ++it;
      }
    }
    hop.url = target;
    current = sendOnce(hop);
    ++hops;
  }
}

}  // namespace vantrel::net
