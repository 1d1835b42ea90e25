// Location headers come from any server a request reaches. Input lines:
//   0  the request URL (the base; "https://gw.example:8443/a/b/c?q" when the
//      input is one line, which is then the location)
//   1  a Location value
//   2  optional: "<method> <max redirects> <allowed host> ..."
//   3+ optional: the answers, one "<status> <location>" each, in order
// Resolving line 1 against line 0 must give a URL that splits, and
// followRedirects, driven by the scripted answers (by default a 302 to line 1,
// then 200), keeps its promises: GET and HEAD only, at most 3 hops, each to an
// https URL on an allowed host, credentials dropped once the host changed.
// fuzz-links: vantrel_net
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/net/redirect.h"
#include "core/text.h"

namespace {

std::vector<std::string> splitLines(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (true) {
    const size_t cut = text.find('\n', start);
    lines.push_back(text.substr(start, cut == std::string::npos ? std::string::npos : cut - start));
    if (cut == std::string::npos) break;
    start = cut + 1;
  }
  return lines;
}

std::vector<std::string> words(const std::string& line) {
  std::vector<std::string> out;
  size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && line[i] == ' ') ++i;
    const size_t start = i;
    while (i < line.size() && line[i] != ' ') ++i;
    if (i > start) out.push_back(line.substr(start, i - start));
  }
  return out;
}

bool hasCredentials(const vantrel::net::HttpRequest& r) {
  for (const auto& [name, value] : r.headers) {
    const std::string lower = vantrel::asciiLower(name);
    if (lower == "authorization" || lower == "cookie" || lower == "proxy-authorization") return true;
  }
  return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace vantrel::net;
  const std::vector<std::string> lines = splitLines(std::string(reinterpret_cast<const char*>(data), size));
  const bool oneLine = lines.size() == 1;
  const std::string base = oneLine ? "https://gw.example:8443/a/b/c?q" : lines[0];
  const std::string location = oneLine ? lines[0] : lines[1];

  const std::string resolved = resolveLocation(base, location);
  std::string scheme, host, origin;
  if (!resolved.empty() && !splitUrl(resolved, scheme, host, origin)) __builtin_trap();

  HttpRequest request;
  request.method = "GET";
  request.url = base;
  request.maxRedirects = 3;
  request.headers = {{"Authorization", "Bearer t"}, {"Cookie", "c=1"}, {"Accept", "*/*"}};
  std::vector<std::pair<int32_t, std::string>> answers;
  if (lines.size() > 2) {
    const std::vector<std::string> head = words(lines[2]);
    if (!head.empty()) request.method = head[0];
    request.maxRedirects = 0;
    if (head.size() > 1 && !head[1].empty() && head[1][0] >= '0' && head[1][0] <= '9')
      request.maxRedirects = head[1][0] - '0';
    for (size_t i = 2; i < head.size(); ++i) request.redirectHosts.push_back(head[i]);
    for (size_t i = 3; i < lines.size(); ++i) {
      const size_t space = lines[i].find(' ');
      int32_t status = 0;
      for (size_t k = 0; k < std::min<size_t>(space, 3) && k < lines[i].size(); ++k)
        if (lines[i][k] >= '0' && lines[i][k] <= '9') status = status * 10 + (lines[i][k] - '0');
      answers.emplace_back(status, space == std::string::npos ? std::string() : lines[i].substr(space + 1));
    }
  } else {
    request.redirectHosts = {"gw.example", "other.example", "z.example", "[::1]", "::1"};
    answers = {{302, location}, {200, std::string()}};
  }

  std::string firstScheme, firstHost, firstOrigin;
  const bool firstSplits = splitUrl(request.url, firstScheme, firstHost, firstOrigin);
  std::vector<HttpRequest> sent;
  const HttpResponse result = followRedirects(request, [&](const HttpRequest& hop) {
    sent.push_back(hop);
    HttpResponse answer;
    if (sent.size() > answers.size()) {
      answer.error = "no answer";
      return answer;
    }
    answer.status = answers[sent.size() - 1].first;
    if (!answers[sent.size() - 1].second.empty())
      answer.headers["location"] = answers[sent.size() - 1].second;
    return answer;
  });

  const std::string method = vantrel::asciiLower(request.method);
  const bool follows = request.maxRedirects >= 1 && (method == "get" || method == "head");
  const size_t maxSends = follows ? 1 + size_t(std::min(request.maxRedirects, 3)) : 1;
  if (sent.empty() || sent.size() > maxSends) __builtin_trap();
  if (!result.error.empty() && result.error != "no answer" &&
      result.error.rfind("redirect refused: ", 0) != 0)
    __builtin_trap();
  bool dropped = false;
  for (size_t i = 1; i < sent.size(); ++i) {
    std::string s, h, o;
    if (!splitUrl(sent[i].url, s, h, o) || s != "https") __builtin_trap();
    const bool allowed = std::any_of(request.redirectHosts.begin(), request.redirectHosts.end(),
                                     [&h](const std::string& a) { return vantrel::asciiLower(a) == h; });
    if (!allowed) __builtin_trap();
    const bool credentials = hasCredentials(sent[i]);
    if (credentials && (dropped || !firstSplits || h != firstHost)) __builtin_trap();
    dropped = dropped || !credentials;
  }
  return 0;
}
