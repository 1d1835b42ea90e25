// A loopback HTTP(S) server for tests: scripted routes (status, headers, gzip,
// slow answers, dropped connections), every request recorded. Listens on
// 127.0.0.1 on a port the system picks; one thread per connection, all joined
// by stop().
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace vantrel::test {

struct HttpExchange {
  std::string method;
  std::string target;  // path and query as sent
  std::string path;    // target without the query
  std::map<std::string, std::string> headers;  // names in lower case
  std::string body;
  std::chrono::steady_clock::time_point receivedAt;  // when the request was read
  // Value of a header (name in any case), or "" when absent.
  std::string header(const std::string& name) const;
  bool hasHeader(const std::string& name) const;
};

struct HttpReply {
  int status = 200;
  std::map<std::string, std::string> headers;
  std::string body;
  bool gzip = false;        // send the body gzip-compressed with Content-Encoding
  int delayMs = 0;          // wait before the answer starts
  size_t chunkBytes = 0;    // when set, write the answer in pieces of this size...
  int chunkDelayMs = 0;     // ...with this pause between them
  bool dropConnection = false;  // close TCP instead of answering
};

class LoopbackHttpsServer {
 public:
  struct Options {
    bool tls = true;
    bool foreignIdentity = false;  // serve a certificate from the foreign CA
  };
  using Handler = std::function<HttpReply(const HttpExchange&)>;

  LoopbackHttpsServer();
  explicit LoopbackHttpsServer(Options options);
  ~LoopbackHttpsServer();
  LoopbackHttpsServer(const LoopbackHttpsServer&) = delete;
  LoopbackHttpsServer& operator=(const LoopbackHttpsServer&) = delete;

  // Answers requests whose path (without query) equals `path`; the latest
  // route for a path wins. Unrouted paths get 404 "not found".
  void route(const std::string& path, Handler handler);
  void route(const std::string& path, HttpReply reply);
  // A WebSocket upgrade request (recorded like any other) and everything after
  // it on its connection go to the plain server on 127.0.0.1:<port>, so that a
  // WebSocket server answers on this server's address. Over TLS the server
  // ends TLS here: a wss:// client talks to a plain ws:// server behind it.
  // 0 stops forwarding.
  void forwardUpgrades(uint16_t port);

  uint16_t port() const;
  // "https://127.0.0.1:<port>" + path (http:// without TLS); host may be "localhost".
  std::string url(const std::string& path, const std::string& host = "127.0.0.1") const;

  std::vector<HttpExchange> requests() const;
  size_t requestCount() const;
  // Most requests that were being answered at the same time.
  int maxConcurrent() const;

  void stop();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// gzip text of `data` (for fixtures).
std::string gzipCompress(const std::string& data);

}  // namespace vantrel::test
