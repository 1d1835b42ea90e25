#include "assets/pack_check.h"

namespace vantrel::assets {

void PackCheck::stop() {
  stop_.store(true);
  started_.store(false);
}

}  // namespace vantrel::assets
