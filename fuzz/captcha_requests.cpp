// Fuzz target: raw bytes as one request on the captcha bridge's loopback
// listener (any local process can connect there), answered without sockets.
// The answer is always one well-formed HTTP answer whose length header matches
// its body, a request for another Host reaches no path, and the query helpers
// keep their bounds.
// fuzz-links: vantrel_app
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "app/session/captcha_bridge.h"

namespace {

bool keyChar(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace vantrel_app;
  const std::string_view request(reinterpret_cast<const char*>(data), size);
  const std::string answer = captcha::answerRequest(request);

  const size_t headEnd = answer.find("\r\n\r\n");
  if (answer.rfind("HTTP/1.1 ", 0) != 0 || headEnd == std::string::npos) __builtin_trap();
  const std::string_view status = std::string_view(answer).substr(9, 3);
  if (status != "200" && status != "204" && status != "404" && status != "405") __builtin_trap();
  const std::string lengthLine =
      "\r\nContent-Length: " + std::to_string(answer.size() - headEnd - 4) + "\r\n";
  if (answer.find(lengthLine) == std::string::npos || answer.find(lengthLine) > headEnd) __builtin_trap();

  // Without a listener the port is 0: only a request naming "127.0.0.1:0" as
  // its one Host may reach a path; every other GET is answered 404.
  const auto host = captcha::hostOf(request);
  if (status != "405" && (!host || *host != "127.0.0.1:0") && status != "404") __builtin_trap();
  if (host && host->find_first_of("\r\n") != std::string::npos) __builtin_trap();

  // The helpers on the request's own bytes.
  const std::string decoded = captcha::urlDecode(request);
  if (decoded.size() > request.size()) __builtin_trap();
  for (std::string_view name : {"s", "t", "e", "k"})
    if (captcha::queryParam(request, name).size() > request.size()) __builtin_trap();
  const std::string key = captcha::filterKeyChars(request, 64);
  if (key.size() > 64) __builtin_trap();
  for (char c : key)
    if (!keyChar(c)) __builtin_trap();
  captcha::providerLanguage(request);
  return 0;
}
