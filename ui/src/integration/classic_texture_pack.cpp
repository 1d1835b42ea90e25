#include "ui/src/integration/classic_texture_pack.h"

namespace vantrel::ui {

ClassicTexturePack* ClassicTexturePack::current = nullptr;

ClassicTexturePack::~ClassicTexturePack() {
  if (current == this) current = nullptr;
}

}  // namespace vantrel::ui
