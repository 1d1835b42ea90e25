// Every fixture of the cooked formats against its reader: each valid file
// reads, each refusal gives exactly its text, from memory and from a file; the
// refusals cover every text each reader has; the committed fuzz seeds are the
// fixtures byte for byte.
#include "tests/support/cooked/cooked_fixtures.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>

#include "assets/formats/actor_pack.h"
#include "assets/formats/cooked_effect.h"
#include "assets/formats/cooked_mesh.h"
#include "assets/formats/cooked_texture.h"
#include "tests/formats/temp_folder.h"

namespace vantrel::test {
namespace {

// Reads a fixture through its format's reader; "" on success.
std::string refusalOf(CookedFormat format, const std::vector<uint8_t>& bytes) {
  std::string error;
  switch (format) {
    case CookedFormat::actorPack:
      return actor::parseActorPack(bytes.data(), bytes.size(), &error) ? "" : error;
    case CookedFormat::effectMesh:
      return fx::parseCookedMesh(bytes.data(), bytes.size(), &error).ok ? "" : error;
    case CookedFormat::cookedEffect:
      return fx::parseCookedEffect(bytes.data(), bytes.size(), &error).ok ? "" : error;
    case CookedFormat::effectTexture:
      return fx::parseCookedTexture(bytes.data(), bytes.size(), &error).ok ? "" : error;
    case CookedFormat::textureRef:
      break;  // render/ (tests/render)
  }
  return "untested";
}

std::string loadRefusalOf(CookedFormat format, const std::string& path) {
  std::string error;
  switch (format) {
    case CookedFormat::actorPack:
      return actor::loadActorPack(path, &error) ? "" : error;
    case CookedFormat::effectMesh:
      return fx::readCookedMesh(path, &error).ok ? "" : error;
    case CookedFormat::cookedEffect:
      return fx::readCookedEffect(path, &error).ok ? "" : error;
    case CookedFormat::effectTexture:
      return fx::loadCookedTexture(path, &error).ok ? "" : error;
    case CookedFormat::textureRef:
      break;
  }
  return "untested";
}

TEST(CookedFixtures, EachFileReadsOrIsRefusedWithItsText) {
  TempFolder dir;
  for (const CookedFixture& f : cookedFixtures()) {
    if (f.format == CookedFormat::textureRef) continue;
    EXPECT_EQ(refusalOf(f.format, f.bytes), f.error) << f.name;
    const std::string path = dir.at(f.name);
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(f.bytes.data()), f.bytes.size());
    EXPECT_EQ(loadRefusalOf(f.format, path), f.error) << f.name << " from a file";
  }
}

TEST(CookedFixtures, RefusalsCoverEveryTextOfEachReader) {
  std::map<CookedFormat, std::set<std::string>> covered;
  for (const CookedFixture& f : cookedFixtures())
    if (!f.error.empty()) covered[f.format].insert(f.error);
  const std::set<std::string> actorPack = {
      "bad magic",
      "unsupported pack version",
      "vertex blob size mismatch",
      "palette too large",
      "truncated or corrupt pack",
      "material mod section out of range",
      "cloth section out of range",
      "cloth section size mismatch",
      "cloth edge out of range",
      "bone parent out of range",
      "bone parent must precede child",
      "mesh material out of range",
      "palette arrays differ",
      "mesh index out of range",
      "palette bone out of range",
      "vertex palette index out of range",
      "material texture out of range",
      "clip track bone out of range",
      "clip rotation data out of range",
      "clip translation data out of range",
      "clip track key count invalid",
      "animation entry clip out of range",
      "texture without mips",
  };
  EXPECT_EQ(covered[CookedFormat::actorPack], actorPack);
  EXPECT_EQ(covered[CookedFormat::effectMesh],
            (std::set<std::string>{"bad vfm magic", "truncated vfm", "vfm index out of range"}));
  EXPECT_EQ(covered[CookedFormat::cookedEffect],
            (std::set<std::string>{"bad magic", "bad version", "truncated", "bad reference"}));
  EXPECT_EQ(covered[CookedFormat::effectTexture], (std::set<std::string>{"bad vtx magic", "truncated vtx"}));
}

TEST(CookedFixtures, FileLoadersNameThePathOfAFileTheyCannotRead) {
  TempFolder dir;
  const std::string missing = dir.at("missing");
  EXPECT_EQ(loadRefusalOf(CookedFormat::actorPack, missing), "cannot open " + missing);
  for (CookedFormat f : {CookedFormat::effectMesh, CookedFormat::cookedEffect, CookedFormat::effectTexture}) {
    EXPECT_EQ(loadRefusalOf(f, missing), "cannot read " + missing);
    EXPECT_EQ(loadRefusalOf(f, dir.path.string()), "cannot read " + dir.path.string());
  }
  // A folder opens but is not a file to read whole.
  EXPECT_EQ(loadRefusalOf(CookedFormat::actorPack, dir.path.string()), "short read " + dir.path.string());
  // An empty package is parsed as empty data.
  std::ofstream(dir.at("empty.vca")).close();
  EXPECT_EQ(loadRefusalOf(CookedFormat::actorPack, dir.at("empty.vca")), "bad magic");
}

TEST(CookedFixtures, CommittedSeedsAreTheFixtures) {
  const std::filesystem::path corpus =
      (std::filesystem::path(VANTREL_TEST_DATA) / "../../../fuzz/corpus").lexically_normal();
  std::map<std::string, size_t> files;
  for (const char* folder :
       {"formats_actor_pack", "formats_cooked_mesh", "formats_cooked_effect", "formats_cooked_texture"}) {
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(corpus / folder, ec))
      files[entry.path().filename().string()] = entry.file_size();
  }
  const std::vector<CookedFixture> fixtures = cookedFixtures();
  EXPECT_EQ(files.size(), fixtures.size()) << "regenerate with write_cooked_seeds " << corpus;
  for (const CookedFixture& f : fixtures) {
    const char* folder = f.format == CookedFormat::actorPack      ? "formats_actor_pack"
                         : f.format == CookedFormat::effectMesh   ? "formats_cooked_mesh"
                         : f.format == CookedFormat::cookedEffect ? "formats_cooked_effect"
                                                                  : "formats_cooked_texture";
    std::ifstream in(corpus / folder / f.name, std::ios::binary);
    const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
    EXPECT_EQ(bytes, f.bytes) << f.name << ": regenerate with write_cooked_seeds " << corpus;
  }
}

}  // namespace
}  // namespace vantrel::test
