// A catalog overlay: the catalog, names and icon packs that the asset cook
// builds for items the base catalog lacks, held in memory with a reader view
// over each. Overlay records continue the base's numbering: their name and icon
// indices are the base catalog's name and icon counts plus the index into the
// overlay's own names and icon packs, so a reader chain (NameTable::extension,
// IconAtlas::next with the base counts as their bases) finds them.
//
// The views point into the buffers: the overlay is neither copied nor moved
// (hold it by a shared pointer), and `parse` binds the views again after a
// buffer changed.
#pragma once

#include <cstdint>
#include <vector>

#include "game/data/catalog.h"
#include "game/data/packs.h"

namespace vantrel::game {

class CatalogOverlay {
 public:
  CatalogOverlay() = default;
  CatalogOverlay(const CatalogOverlay&) = delete;
  CatalogOverlay& operator=(const CatalogOverlay&) = delete;

  std::vector<uint8_t> catalogBytes;
  std::vector<uint8_t> nameBytes;
  std::vector<uint8_t> iconBytes;
  GameCatalog catalog;
  NameTable names;
  IconAtlas icons;
  uint32_t baseNameCount = 0;  // set by the caller from the base catalog first
  uint32_t baseIconCount = 0;

  // Binds the catalog view (required) and the names and icon views (only when
  // their buffer is not empty) by the readers' checks. False when a buffer
  // fails them; every view is then left unbound. The views' links (parent,
  // fallback, extension, next) are kept.
  bool parse();
};

}  // namespace vantrel::game
