#include "assets/pack_check.h"

namespace vantrel::assets {

void PackCheck::start(PackCheckConfig config) {
  if (startCalled_.exchange(true)) return;
  config_ = std::move(config);
  stop_.store(false);
  started_.store(true);
}

void PackCheck::stop() {
  stop_.store(true);
  started_.store(false);
}

}  // namespace vantrel::assets
