#include "game/data/catalog_overlay.h"

namespace vantrel::game {

namespace {

// Drops what a view was bound to, keeping how it is linked to other views.
void unbind(GameCatalog& catalog) {
  GameCatalog fresh;
  fresh.parent = catalog.parent;
  catalog = std::move(fresh);
}
void unbind(NameTable& names) {
  NameTable fresh;
  fresh.fallback = names.fallback;
  fresh.extension = names.extension;
  fresh.extensionBase = names.extensionBase;
  names = fresh;
}
void unbind(IconAtlas& icons) {
  IconAtlas fresh;
  fresh.next = icons.next;
  fresh.nextBase = icons.nextBase;
  icons = fresh;
}

}  // namespace

bool CatalogOverlay::parse() {
  // A view bound by an earlier parse may point into a buffer that has changed.
  unbind(catalog);
  unbind(names);
  unbind(icons);
  bool ok = catalog.take(nullptr, catalogBytes.data(), catalogBytes.size());
  if (ok && !nameBytes.empty()) ok = names.take(nullptr, nameBytes.data(), nameBytes.size());
  if (ok && !iconBytes.empty()) ok = icons.take(nullptr, iconBytes.data(), iconBytes.size());
  if (!ok) {
    unbind(catalog);
    unbind(names);
    unbind(icons);
  }
  return ok;
}

}  // namespace vantrel::game
