#include "app/session/login_flow.h"

#include "core/net/gateway.h"
#include "core/net/http_transport.h"

namespace vantrel_app {

LoginFlow::~LoginFlow() {
  stop();
}

void LoginFlow::configure(const std::string& gatewayUrl, const std::string& caBundle) {
  stop();
  stopping_.store(false);
  tokens->stopRequested.store(false);
  gatewayUrl_ = gatewayUrl;
  vantrel::net::HttpTransportOptions options;
  options.caBundle = caBundle;
  options.verifyTls = true;
  options.connectTimeoutSecs = 10;
  options.transferTimeoutSecs = 30;
  options.compress = true;
  auto transport = vantrel::net::makeHttpTransport(options);
  auto client = std::make_shared<vantrel::net::GatewayClient>(gatewayUrl, transport);
  {
    std::lock_guard<std::mutex> lock(clientMutex_);
    transport_ = std::move(transport);
    client_ = std::move(client);
  }
  std::lock_guard<std::mutex> lock(snapshotMutex_);
  current_ = Snapshot{};
  current_.version = 1;
}

void LoginFlow::stop() {
  stopping_.store(true);
  tokens->stopRequested.store(true);
  if (probeThread_.joinable()) probeThread_.join();
  std::lock_guard<std::mutex> lock(clientMutex_);
  client_.reset();
  transport_.reset();
}

LoginFlow::Snapshot LoginFlow::snapshot() const {
  std::lock_guard<std::mutex> lock(snapshotMutex_);
  return current_;
}

std::shared_ptr<vantrel::net::GatewayClient> LoginFlow::client() const {
  std::lock_guard<std::mutex> lock(clientMutex_);
  return client_;
}

int LoginFlow::gatewayReachable(double nowSeconds) {
  if (probeResult_.load() == 1 || probeRunning_.load() || nowSeconds < probeNextTime_)
    return probeResult_.load();
  std::shared_ptr<vantrel::net::GatewayClient> gateway = client();
  if (!gateway) return probeResult_.load();
  if (probeThread_.joinable()) probeThread_.join();
  probeNextTime_ = nowSeconds + 4.0;
  probeRunning_.store(true);
  try {
    probeThread_ = std::thread([this, gateway] {
      bool reachable = false;
      try {
        reachable = gateway->isReachable();
      } catch (...) {
        reachable = false;
      }
      probeResult_.store(reachable ? 1 : 0);
      probeRunning_.store(false);
    });
  } catch (const std::system_error&) {
    // No thread: the probe counts as not run and is tried again in 4 s.
    probeRunning_.store(false);
  }
  return probeResult_.load();
}

void LoginFlow::tryResume() {}

std::string LoginFlow::accessToken() const {
  std::shared_ptr<vantrel::net::GatewayClient> gateway = client();
  return gateway ? gateway->accessToken() : std::string();
}

}  // namespace vantrel_app
