#include "assets/textures/shared_files.h"

namespace vantrel::assets {

int SharedFiles::fetch(const std::string&, std::vector<uint8_t>&) {
  return -1;
}

}  // namespace vantrel::assets
