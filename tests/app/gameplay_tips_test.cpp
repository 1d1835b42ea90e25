#include "app/start/gameplay_tips.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <set>

#include "core/file_write.h"

namespace vantrel_app {
namespace {

namespace tips_fs = std::filesystem;

struct TipFolder {
  TipFolder() {
    std::error_code ec;
    tips_fs::create_directories(dir / "startup", ec);
  }
  ~TipFolder() {
    std::error_code ec;
    tips_fs::remove_all(dir, ec);
  }
  void write(const std::string& language, const std::string& text) {
    ASSERT_TRUE(vantrel::writeFileAtomic(dir / "startup" / ("msgtips_" + language + ".txt"), text));
  }
  tips_fs::path dir = tips_fs::temp_directory_path() / ("vantrel-tips-" + std::to_string(::getpid()));
};

TEST(GameplayTips, PicksAMatchingLine) {
  TipFolder folder;
  folder.write("en",
               "1\t1\t10\tfighter tip\r\n"
               "3\t5\t20\tany kind tip\n"
               "2\t1\t99\tother kind\n"
               "broken line\n"
               "1\t30\t40\tlate tip");
  std::mt19937 rng(7);
  struct Row {
    int level, kind;
    std::set<std::string> allowed;
  };
  const Row rows[] = {
      {0, 1, {"fighter tip"}},  // level 0 counts as 1
      {7, 1, {"fighter tip", "any kind tip"}},
      {7, 4, {"any kind tip"}},
      {35, 1, {"late tip"}},
      {50, 1, {}},
  };
  for (const Row& r : rows) {
    std::set<std::string> seen;
    for (int i = 0; i < 40; ++i) seen.insert(msgTip(folder.dir.string(), "en", r.level, r.kind, rng));
    if (r.allowed.empty()) {
      EXPECT_EQ(seen, std::set<std::string>{""}) << r.level;
    } else {
      EXPECT_EQ(seen, r.allowed) << r.level << "/" << r.kind;  // every match is picked in 40 draws
    }
  }
}

TEST(GameplayTips, LanguageCodeGuardsTheFileName) {
  TipFolder folder;
  folder.write("en", "3\t1\t99\tenglish\n");
  folder.write("pt-BR", "3\t1\t99\tportuguese\n");
  std::mt19937 rng(1);
  EXPECT_EQ(msgTip(folder.dir.string(), "pt-BR", 1, 1, rng), "portuguese");
  EXPECT_EQ(msgTip(folder.dir.string(), "de", 1, 1, rng), "");  // no file
  for (const char* bad : {"", "../../x", "a/b", "en.txt", "abcdefghijklmnopq"}) {
    EXPECT_FALSE(isTipLanguageCode(bad)) << bad;
    EXPECT_EQ(msgTip(folder.dir.string(), bad, 1, 1, rng), "english") << bad;
  }
  EXPECT_TRUE(isTipLanguageCode("zh_Hant-16"));
}

}  // namespace
}  // namespace vantrel_app
