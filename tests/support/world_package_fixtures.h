// Named world package files made by the builders: a valid package of each kind,
// a skinned object pack, and one file per refusal of the container and of the
// object pack checks, each differing from a valid file in exactly one field.
// The format tests open each one; the seed writer puts them into the fuzz
// corpus.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace vantrel::test {

struct WorldPackageFixture {
  std::string name;    // file name in the corpus
  uint32_t kind;       // the kind the file is opened as (1 common, 2 region, 3 object pack, 4 dungeon)
  uint32_t packIndex;  // for object packs: the expected position and cook stamp
  uint32_t stamp;
  std::vector<uint8_t> bytes;
  std::string refusal;   // the message of the refusal (without ": " and the path); empty when it opens
  bool skinned = false;  // object packs that open: whether their skins are kept
};

// The stamp and position every object pack fixture is opened with.
constexpr uint32_t kFixtureStamp = 0x5eed0001;
constexpr uint32_t kFixturePackIndex = 2;

std::vector<WorldPackageFixture> worldPackageFixtures();

}  // namespace vantrel::test
