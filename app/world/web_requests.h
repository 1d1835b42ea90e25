// The world scene's requests to the service's web API that must not block the
// frame: the help request form of the customer centre, and the authenticated
// web requests the game-master console makes. Each request runs on a thread
// of the scene (joined at shutdown) and reports back through state the UI
// polls: an atomic status for help requests, a table of results under a mutex
// for web requests. Tokens and request bodies are never logged.
#pragma once

#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "app/boot/module_info.h"
#include "app/world/scene_threads.h"

namespace vantrel_app {

// A web request's path: it must begin with "/", so that base + path stays on
// the base's host (a path such as "@other.host/x" would move the request and
// its bearer token elsewhere).
bool isRequestPath(const std::string& path);

// The base of game-master web requests: the gateway address (or the built-in
// game web address when it is empty) reduced to scheme and host, "ws://" as
// "http://" and "wss://" as "https://", without a trailing "/".
std::string webRequestBase(const std::string& gatewayUrl, const std::string& builtInBase);

// "v" + version name + " (" + version code + ") · " + commit.
std::string versionLabel(const ModuleInfo& info);

class HelpRequestSender {
 public:
  // Status values.
  static constexpr int kSending = 0;  // also before any request
  static constexpr int kAccepted = 1;
  static constexpr int kFailed = -1;
  static constexpr int kTooLarge = -2;     // HELP_REQUEST_TOO_LARGE
  static constexpr int kInvalid = -3;      // HELP_REQUEST_INVALID, HELP_REQUEST_OPERATION_CONFLICT
  static constexpr int kRateLimited = -4;  // HELP_REQUEST_RATE_LIMITED

  explicit HelpRequestSender(SceneThreads& threads);

  // Sends a help request to `base` + "/help-requests" with the bearer token:
  // a JSON object of operationId, category, targetUser, email, content and
  // characterId (target user and character id null when empty). False without
  // a base or a token, while an earlier request is still on its way, or when
  // no thread could start (status then -1); true once the request runs.
  bool submit(const std::string& base, const std::string& caBundle, const std::string& accessToken,
              const std::string& operationId, const std::string& category, const std::string& targetUser,
              const std::string& email, const std::string& content, const std::string& characterId);
  int status() const { return state_->status.load(); }
  bool inFlight() const { return state_->inFlight.load(); }

  // The status of a gateway error code.
  static int statusForError(const std::string& code);

 private:
  struct State {
    std::atomic<int> status{kSending};
    std::atomic<bool> inFlight{false};
  };
  SceneThreads& threads_;
  std::shared_ptr<State> state_ = std::make_shared<State>();
};

// A finished or running web request.
struct WebRequestResult {
  bool done = false;
  int status = 0;  // the HTTP status; 0 when the transport failed
  std::string body;
};

class WebRequestQueue {
 public:
  explicit WebRequestQueue(SceneThreads& threads);

  // Sends `method` to base + path with "authorization: Bearer <token>" and,
  // with a body, "content-type: application/json". The request's id (from 1,
  // one more per request), or 0 without sending when the base or the token is
  // empty or the path does not begin with "/". A request whose thread cannot
  // start is done at once with status 0.
  int start(const std::string& base, const std::string& caBundle, const std::string& accessToken,
            const std::string& method, const std::string& path, const std::string& body);
  // The result of a request: false while it runs; true with its status and
  // body once done (it is then forgotten); true with status 0 and an empty body
  // for an id that is not known.
  bool take(int id, int& status, std::string& body);
  // Requests started and not yet taken.
  size_t pending() const;

 private:
  struct Shared {
    mutable std::mutex mutex;
    int counter = 0;
    std::map<int, WebRequestResult> results;
  };
  SceneThreads& threads_;
  std::shared_ptr<Shared> shared_ = std::make_shared<Shared>();
};

// The game-master console's web requests: a web request queue whose base is
// the gateway's (see webRequestBase).
class GmHttp {
 public:
  explicit GmHttp(SceneThreads& threads) : queue(threads) {}
  int request(const std::string& gatewayUrl, const std::string& builtInBase, const std::string& caBundle,
              const std::string& accessToken, const std::string& method, const std::string& path,
              const std::string& body) {
    return queue.start(webRequestBase(gatewayUrl, builtInBase), caBundle, accessToken, method, path, body);
  }

  int status = 2;  // the console's state of the web API
  WebRequestQueue queue;
};

// The game-master level of the login role, re-read at most once a second.
struct GmLevelCache {
  double checkedAt = -1e9;
  int level = 0;
};

}  // namespace vantrel_app
