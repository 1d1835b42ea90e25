// Helpers of the model tests: a parsed JSON literal and a catalog taken from a
// pack built in memory.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/json.h"
#include "game/data/catalog.h"
#include "game_packs.h"

namespace vantrel::test {

inline net::Json j(const std::string& text) {
  auto parsed = net::Json::parse(text);
  EXPECT_TRUE(parsed) << text;
  return parsed ? *parsed : net::Json();
}

// The catalog answers from `pack`; false when the reader refuses it.
inline bool takePack(game::GameCatalog& catalog, const CatalogPack& pack) {
  auto bytes = std::make_shared<Bytes>(pack.build());
  return catalog.take(bytes, bytes->data(), bytes->size());
}

}  // namespace vantrel::test
