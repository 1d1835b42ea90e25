#include "assets/cook/web_tile_source.h"

namespace vantrel::cook {

WebTileSource::~WebTileSource() = default;

}  // namespace vantrel::cook
