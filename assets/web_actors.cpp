#include "assets/web_actors.h"

namespace vantrel::assets {

struct WebActors::Impl {
  bool started = false;
};

WebActors::WebActors() : impl_(std::make_unique<Impl>()) {}

WebActors::~WebActors() {
  stop();
}

void WebActors::stop() {
  impl_->started = false;
}

bool WebActors::isReady() const {
  return impl_->started;
}

}  // namespace vantrel::assets
