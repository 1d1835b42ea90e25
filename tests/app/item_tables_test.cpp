// The equipment effect and item glow tables, the ground drop table and the
// equipment rows of web actor files.
#include "app/world/item_tables.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "app/world/effect_presenters.h"
#include "app/world/feedback/ground_drops.h"
#include "render/effects/effect_system.h"

using namespace vantrel_app;
namespace fs = std::filesystem;

namespace {

// Eleven fields after the key: effect, bone, offsets, rotations, rotate, delay, disabled.
std::string equipLine(const std::string& kindAndKey, const std::string& effect, const std::string& bone = "-",
                      const std::string& rotate = "0", const std::string& delay = "0",
                      const std::string& disabled = "0") {
  return kindAndKey + "\t" + effect + "\t" + bone + "\t1\t2\t3\t0.1\t0.2\t0.3\t" + rotate + "\t" + delay +
         "\t" + disabled;
}

TEST(EquipEffectRowTest, FieldsAndRejections) {
  struct Case {
    const char* name;
    std::string text;
    bool accepted;
  };
  const Case cases[] = {
      {"ten fields", "fx\tbone\t1\t2\t3\t4\t5\t6\t1\t250", false},
      {"eleven fields", "fx\tbone\t1\t2\t3\t4\t5\t6\t1\t250\t0", true},
      {"empty effect", "\tbone\t1\t2\t3\t4\t5\t6\t1\t250\t0", false},
      {"disabled", "fx\tbone\t1\t2\t3\t4\t5\t6\t1\t250\t1", false},
      {"empty disabled field", "fx\tbone\t1\t2\t3\t4\t5\t6\t1\t250\t", true},
      {"extra fields ignored", "fx\tbone\t1\t2\t3\t4\t5\t6\t1\t250\t0\tmore\tmore", true},
  };
  for (const Case& c : cases) {
    EquipEffectRow row;
    EXPECT_EQ(parseEquipEffectRow(c.text, row), c.accepted) << c.name;
  }
  EquipEffectRow row;
  ASSERT_TRUE(parseEquipEffectRow("glow_a\tBip01 R Hand\t1.5\t-2\tx\t0.5\t1\t-1\t1\t250\t0", row));
  EXPECT_EQ(row.effect, "glow_a");
  EXPECT_EQ(row.bone, "Bip01 R Hand");
  EXPECT_FLOAT_EQ(row.offsetX, 1.5f);
  EXPECT_FLOAT_EQ(row.offsetY, -2.0f);
  EXPECT_FLOAT_EQ(row.offsetZ, 0.0f);  // text that is not a number reads as 0
  EXPECT_FLOAT_EQ(row.rotationC, -1.0f);
  EXPECT_TRUE(row.rotate);
  EXPECT_FLOAT_EQ(row.delay, 0.25f);
  ASSERT_TRUE(parseEquipEffectRow("fx\t-\t0\t0\t0\t0\t0\t0\t2\t0\t0", row));
  EXPECT_EQ(row.bone, "");
  EXPECT_FALSE(row.rotate);  // only "1" rotates
  ASSERT_TRUE(parseEquipEffectRow("fx\t--\t0\t0\t0\t0\t0\t0\t0\t0\t0", row));
  EXPECT_EQ(row.bone, "--");
}

TEST(EquipEffectTableTest, KindsKeysOrderAndLineEnds) {
  const std::string text = "#vantrel-equip-fx 1\n" + equipLine("A ITEM_SWORD", "fx_sword") + "\n" +
                           equipLine("B char_m", "fx_one", "Bip01") + "\n" + equipLine("B char_m", "fx_two") +
                           "\n" + equipLine("B char_m", "fx_off", "-", "0", "0", "1") + "\n" +
                           equipLine("C other", "fx_c") + "\n" + "A nokeytab\n" + "A\n";
  EquipEffectTable table;
  ASSERT_TRUE(table.parse(text));
  ASSERT_EQ(table.partRows().size(), 1u);
  EXPECT_EQ(table.partRows().at("ITEM_SWORD").at(0).effect, "fx_sword");
  ASSERT_EQ(table.modelRows().size(), 1u);
  const std::vector<EquipEffectRow>& rows = table.modelRows().at("char_m");
  ASSERT_EQ(rows.size(), 2u);  // the disabled row is not stored
  EXPECT_EQ(rows[0].effect, "fx_one");
  EXPECT_EQ(rows[1].effect, "fx_two");

  std::string crlf;
  for (char c : text) {
    if (c == '\n') crlf += '\r';
    crlf += c;
  }
  EquipEffectTable windows;
  ASSERT_TRUE(windows.parse(crlf));
  EXPECT_EQ(windows.modelRows().at("char_m").size(), 2u);
  EXPECT_EQ(windows.modelRows().at("char_m")[1].effect, "fx_two");
  EXPECT_EQ(windows.partRows().at("ITEM_SWORD")[0].disabled, false);

  // A new parse empties the table first.
  EXPECT_FALSE(table.parse("#vantrel-equip-fx 1\n"));
  EXPECT_FALSE(table.isLoaded());
}

TEST(EquipEffectTableTest, FilesAndTheWebActorRoot) {
  const fs::path dir = fs::path(::testing::TempDir()) / ("equip-table-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  EquipEffectTable table;
  EXPECT_FALSE(table.load(dir.string()));
  EXPECT_FALSE(table.isLoaded());
  table.setWebActorRoot("/web/actor");
  EXPECT_TRUE(table.isLoaded());  // no file, but web rows may come from the root

  std::ofstream(dir / "equip_effects.tsv") << equipLine("A PART", "fx") << "\n";
  EquipEffectTable fromFile;
  EXPECT_TRUE(fromFile.load(dir.string()));
  EXPECT_TRUE(fromFile.isLoaded());
  fs::remove_all(dir);
}

TEST(ItemGlowTableTest, Lines) {
  const std::string text =
      "#vantrel-item-glow 1\r\n"
      "G\tITEM_A\tglow_red\t150\t-\t1\t2\t3\t1\t3\t255\r\n"
      "G\tITEM_A\tglow_blue\t%g\tBip01\t0\t0\t0\t0\t0\t0\r\n"
      "g\tITEM_B\tglow\t100\t-\t0\t0\t0\t0\t0\t0\r\n"
      "G\tITEM_C\tglow\t100\t-\t0\t0\t0\t0\t0\r\n";
  ItemGlowTable table;
  ASSERT_TRUE(table.parse(text));
  ASSERT_EQ(table.rows().size(), 1u);
  const std::vector<ItemGlowRow>& rows = table.rows().at("ITEM_A");
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].effect, "glow_red");
  EXPECT_FLOAT_EQ(rows[0].scale, 1.5f);
  EXPECT_EQ(rows[0].bone, "");
  EXPECT_FLOAT_EQ(rows[0].offsetZ, 3.0f);
  EXPECT_TRUE(rows[0].plusRange);
  EXPECT_EQ(rows[0].minPlus, 3);
  EXPECT_EQ(rows[0].maxPlus, 255);
  EXPECT_FLOAT_EQ(rows[1].scale, 0.0f);
  EXPECT_EQ(rows[1].bone, "Bip01");
  EXPECT_FALSE(rows[1].plusRange);

  std::vector<std::string> seen;
  table.setDiagnosticSink([&seen](const std::string& line) { seen.push_back(line); });
  table.diagnosticSink()("x");
  EXPECT_EQ(seen, std::vector<std::string>{"x"});
}

TEST(ItemGlowTableTest, SpawnPlaysDarkAndWritesTheDiagnosticLine) {
  vantrel::render::EffectSystem effects;
  effects.setReady(true);
  ItemGlowTable table;
  std::vector<std::string> seen;
  table.setDiagnosticSink([&seen](const std::string& line) { seen.push_back(line); });

  ItemGlow glow;
  glow.row.effect = "item/glow_red";
  glow.row.scale = 1.5f;
  glow.enchant = 7;
  table.spawnGlow(glow, effects);
  ASSERT_NE(glow.handle, 0u);
  const vantrel::render::EffectSystem::Instance* inst = effects.instance(glow.handle);
  ASSERT_NE(inst, nullptr);
  EXPECT_EQ(inst->value, 0.0f);  // dark until the piece shows
  EXPECT_TRUE(inst->params.first && inst->params.second && !inst->params.third);
  EXPECT_EQ(inst->params.priority, 0);
  EXPECT_EQ(inst->transform[0], 1.0f);
  EXPECT_EQ(inst->transform[12], 0.0f);

  // A second glow on a bone; then one the system refuses (no effect name).
  ItemGlow onBone;
  onBone.row.effect = "item/glow_blue";
  onBone.row.bone = "Bip01 R Hand";
  onBone.row.scale = 0.25f;
  table.spawnGlow(onBone, effects);
  ItemGlow refused;
  refused.row.scale = 1.0f;
  refused.handle = 99;  // a stale handle is overwritten
  table.spawnGlow(refused, effects);
  EXPECT_EQ(refused.handle, 0u);

  ASSERT_EQ(seen.size(), 3u);
  EXPECT_EQ(seen[0], "glowdiag   spawn item/glow_red bone - scale 1.500000 enchant 7 prio 0 handle " +
                         std::to_string(glow.handle) + " (refused +0 failed +0, live effects 1 particles 0)");
  EXPECT_EQ(seen[1],
            "glowdiag   spawn item/glow_blue bone Bip01 R Hand scale 0.250000 enchant 0 prio 0 handle " +
                std::to_string(onBone.handle) + " (refused +0 failed +0, live effects 2 particles 0)");
  EXPECT_EQ(seen[2],
            "glowdiag   spawn  bone - scale 1.000000 enchant 0 prio 0 handle 0 (refused +1 failed +0, live "
            "effects 2 "
            "particles 0)");

  // Without the sink the glow still plays, and nothing is written.
  ItemGlowTable quiet;
  ItemGlow silent;
  silent.row.effect = "item/glow_red";
  quiet.spawnGlow(silent, effects);
  EXPECT_NE(silent.handle, 0u);
  EXPECT_EQ(seen.size(), 3u);
}

TEST(GroundDropTableTest, ModelsItemsAndEffects) {
  GroundDropFx drops;
  ASSERT_TRUE(
      drops.parse("# ground drops\n"
                  "M\tdrop_bag\n"
                  "M\tdrop_box\n"
                  "I\tITEM_GOLD\t0\n"
                  "I\tITEM_GOLD\t1\n"
                  "I\tITEM_BAD\t7\n"
                  "I\tITEM_SHORT\n"
                  "E\tdrop_box\tsparkle\t1\t2\t3\t0\t0\t0\t1\tx\t0\n"
                  "E\tdrop_box\tsparkle_off\t0\t0\t0\t0\t0\t0\t0\tx\t1\n"
                  "E\tdrop_box\ttoo_short\t0\n"));
  EXPECT_EQ(drops.models, (std::unordered_map<std::string, std::string>{{"ITEM_GOLD", "drop_box"}}));
  const auto effects = drops.effectsByModel.find("drop_box");
  ASSERT_NE(effects, drops.effectsByModel.end());
  ASSERT_EQ(effects->second.size(), 2u);
  EXPECT_TRUE(effects->second[0].rotate);
  EXPECT_FLOAT_EQ(effects->second[0].offset[2], 3.0f);
  EXPECT_TRUE(effects->second[1].disabled);
  EXPECT_FALSE(drops.parse("M\tonly_a_model\n"));
}

TEST(EquipEffectPresenterTest, LocalRowsFirstThenTheWebFileOncePerName) {
  const fs::path dir = fs::path(::testing::TempDir()) / ("equip-presenter-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  std::ofstream(dir / "wing_01.efx") << "fx_wing\t-\t0\t0\t0\t0\t0\t0\t0\t0\t0\r\nbad line\n"
                                     << "fx_wing_off\t-\t0\t0\t0\t0\t0\t0\t0\t0\t1\n";
  std::ofstream(dir / "local_part.efx") << "fx_from_file\t-\t0\t0\t0\t0\t0\t0\t0\t0\t0\n";
  EquipEffectTable table;
  ASSERT_TRUE(table.parse(equipLine("A local_part.mdl", "fx_local")));

  EquipEffectPresenter presenter;
  presenter.localRows = &table.partRows();
  EXPECT_EQ(presenter.rowsFor("wing_01.mdl"), nullptr);  // no web folder
  presenter.webActorDir = dir.string();

  const auto* local = presenter.rowsFor("local_part.mdl");
  ASSERT_NE(local, nullptr);
  EXPECT_EQ((*local)[0].effect, "fx_local");
  EXPECT_TRUE(presenter.webRows.empty());  // a part with local rows never reads its file

  EXPECT_EQ(presenter.rowsFor(".mdl"), nullptr);  // four characters or fewer: no file
  EXPECT_TRUE(presenter.webRows.empty());

  const auto* web = presenter.rowsFor("wing_01.mdl");
  ASSERT_NE(web, nullptr);
  ASSERT_EQ(web->size(), 1u);
  EXPECT_EQ((*web)[0].effect, "fx_wing");

  EXPECT_EQ(presenter.rowsFor("missing.mdl"), nullptr);
  ASSERT_EQ(presenter.webRows.count("missing.mdl"), 1u);  // the empty list is remembered
  std::ofstream(dir / "missing.efx") << "fx_late\t-\t0\t0\t0\t0\t0\t0\t0\t0\t0\n";
  EXPECT_EQ(presenter.rowsFor("missing.mdl"), nullptr);  // not read again
  fs::remove_all(dir);
}

}  // namespace
