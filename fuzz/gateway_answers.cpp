// Fuzz target: the gateway's answers. The first byte picks the gateway call;
// the rest is the answers the gateway gives, in order, separated by lines
// "--": each a raw HTTP answer head ("HTTP/1.1 <status> ...", header lines,
// an empty line) and its body. The head goes through the transport's header
// handling and the answer through the call's own reader. Every call reports
// success or a failure code, talks only to the gateway, and reads Retry-After
// within its bounds.
// fuzz-links: vantrel_net
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/json.h"
#include "core/net/gateway.h"
#include "core/net/http_transport.h"

namespace {

using namespace vantrel::net;

constexpr const char* kBase = "https://gw.example:8443/";

HttpResponse readAnswer(std::string_view text) {
  HttpResponse answer;
  size_t at = 0;
  bool first = true;
  while (at < text.size()) {
    const size_t cut = text.find('\n', at);
    std::string_view line =
        text.substr(at, cut == std::string_view::npos ? std::string_view::npos : cut - at);
    at = cut == std::string_view::npos ? text.size() : cut + 1;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.empty()) break;
    if (first || line.rfind("HTTP/", 0) == 0) {
      // The status, as the transport takes it from the status line.
      const size_t space = line.find(' ');
      answer.status = 0;
      for (size_t i = space == std::string_view::npos ? line.size() : space + 1;
           i < line.size() && line[i] >= '0' && line[i] <= '9' && answer.status < 1000; ++i)
        answer.status = answer.status * 10 + (line[i] - '0');
      first = false;
    }
    takeAnswerHeaderLine(answer, line);
  }
  answer.body = std::string(text.substr(at));
  if (answer.status == 0) answer.error = "no status";
  return answer;
}

class ScriptedGateway final : public HttpTransport {
 public:
  explicit ScriptedGateway(std::vector<HttpResponse> answers) : answers_(std::move(answers)) {}
  HttpResponse send(const HttpRequest& request) override {
    if (request.url.rfind(kBase, 0) != 0) __builtin_trap();  // credentials go to the gateway only
    if (next_ >= answers_.size()) {
      HttpResponse none;
      none.error = "connection refused";
      return none;
    }
    return answers_[next_++];
  }

 private:
  std::vector<HttpResponse> answers_;
  size_t next_ = 0;
};

template <typename T>
void check(const GatewayResult<T>& result) {
  if (result.ok != result.error.code.empty()) __builtin_trap();
  const int retry = result.error.retryAfterSeconds;
  if (retry != 0 && retry != 30 && (retry < 1 || retry > 3600)) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
  std::vector<HttpResponse> answers;
  for (size_t at = 0; at <= text.size() && answers.size() < 16;) {
    size_t cut = text.find("\n--\n", at);
    answers.push_back(
        readAnswer(text.substr(at, cut == std::string_view::npos ? std::string_view::npos : cut - at)));
    if (cut == std::string_view::npos) break;
    at = cut + 4;
  }
  for (const HttpResponse& answer : answers) {
    const int retry = retryAfterSeconds(answer, -7);
    if (retry != -7 && (retry < 1 || retry > 3600)) __builtin_trap();
    parseGatewayBody(answer.body);
    isImageChallenge(parseGatewayBody(answer.body));
    for (const auto& [name, value] : answer.headers)
      for (char c : name)
        if (c >= 'A' && c <= 'Z') __builtin_trap();  // names are kept in lower case
  }

  GatewayClient client(kBase, std::make_shared<ScriptedGateway>(std::move(answers)));
  client.setTokens(AuthTokens{"access", "refresh", 60, "player"});
  LoginOptions options;
  int solved = 0;
  options.solver = [&solved](const Json&, const Json&) -> std::optional<std::string> {
    if (++solved > 3) __builtin_trap();  // at most three answers to one challenge
    return std::string("abcd");
  };
  options.sleep = [](int64_t ms) {
    if (ms < 2000 || ms > 10000) __builtin_trap();
  };
  options.onEviction = [](const Json&) {};
  switch (data[0] % 13) {
    case 0: {
      auto r = client.login("user", "secret", &options);
      check(r);
      if (r.ok && client.accessToken() != r.value.accessToken) __builtin_trap();
      break;
    }
    case 1:
      check(client.registerAccount("user", "secret", nullptr));
      break;
    case 2:
      check(client.refresh());
      break;
    case 3:
      check(client.admission());
      break;
    case 4:
      check(client.publicShards());
      break;
    case 5:
      check(client.shards());
      break;
    case 6:
      check(client.characters());
      break;
    case 7: {
      auto r = client.loadLobby();
      check(r);
      if (r.ok && r.value.characters.type != Json::Type::Array) __builtin_trap();
      break;
    }
    case 8:
      check(client.createCharacter(Json::object()));
      break;
    case 9:
      check(client.deleteCharacter(42));
      break;
    case 10:
      check(client.restoreCharacter(42));
      break;
    case 11:
      check(client.submitHelpRequest(Json::object()));
      break;
    default:
      client.isReachable();
      break;
  }
  return 0;
}
