#include "assets/store/store_state.h"

#include <gtest/gtest.h>

#include <thread>

#include "assets/file_io.h"
#include "core/json.h"
#include "tests/assets/scratch.h"

namespace vantrel::assets {
namespace {

namespace fs = std::filesystem;

using fixture::readFile;
using fixture::ScratchDir;
using fixture::writeFile;

StoreState::FileRecord record(int64_t size, const std::string& group = "base") {
  StoreState::FileRecord r;
  r.sha256 = std::string(64, 'c');
  r.size = size;
  r.chunkSize = 4096;
  r.chunks = {std::string(64, 'd'), std::string(64, 'e')};
  r.group = group;
  r.lastUsed = 1700000000;
  return r;
}

fs::path stateFile(const ScratchDir& dir) {
  return dir / ".assets/state.json";
}

TEST(StoreState, SavesAndLoadsRecordsAndHighest) {
  ScratchDir dir;
  writeFile(dir / "a.bin", std::string(10, 'a'));
  writeFile(dir / "sub/b.bin", "");
  {
    StoreState state(dir.path());
    ASSERT_TRUE(state.load());
    state.put("a.bin", record(10));
    state.put("sub/b.bin", record(0, "region"));
    state.raiseHighest(9);
    ASSERT_TRUE(state.save(true, 100, 2));
  }
  const std::string text = readFile(stateFile(dir));
  EXPECT_EQ(text.rfind(R"({"format":1,"highest":9,"files":[)", 0), 0u) << text;
  const auto json = net::Json::parse(text);
  ASSERT_TRUE(json);
  const net::Json* files = json->find("files");
  ASSERT_TRUE(files);
  ASSERT_EQ(files->arrayValue.size(), 2u);
  for (const net::Json& element : files->arrayValue) EXPECT_EQ(element.arrayValue.size(), 7u);

  StoreState again(dir.path());
  ASSERT_TRUE(again.load());
  EXPECT_EQ(again.highest(), 9);
  const auto a = again.find("a.bin");
  ASSERT_TRUE(a);
  EXPECT_EQ(a->sha256, std::string(64, 'c'));
  EXPECT_EQ(a->size, 10);
  EXPECT_EQ(a->chunkSize, 4096);
  EXPECT_EQ(a->chunks, record(10).chunks);
  EXPECT_EQ(a->group, "base");
  EXPECT_EQ(a->lastUsed, 1700000000);
  EXPECT_EQ(again.find("sub/b.bin")->group, "region");
  EXPECT_EQ(again.totalBytes(), 10u);
  EXPECT_EQ(again.records().size(), 2u);
  EXPECT_TRUE(again.hasDigest("a.bin", std::string(64, 'c')));
  EXPECT_FALSE(again.hasDigest("a.bin", std::string(64, 'C')));
  EXPECT_FALSE(again.hasDigest("c.bin", std::string(64, 'c')));
  // Nothing changed since the load: no write.
  fs::remove(stateFile(dir));
  EXPECT_TRUE(again.save(true, 200, 2));
  EXPECT_FALSE(fs::exists(stateFile(dir)));
}

TEST(StoreState, LoadChecksEveryRecord) {
  ScratchDir dir;
  writeFile(dir / "a.bin", std::string(11, 'a'));  // recorded as 10 bytes
  writeFile(dir / "ok.bin", std::string(3, 'o'));
  writeFile(dir / "x", "outside the store");
  const std::string chunks = R"([")" + std::string(64, 'd') + R"(",5,null])";
  const std::string text = std::string(R"({"highest":4.8,"files":[)") +
                           R"(["a.bin","s",10,4096,[],"g",1],)" +  // wrong size on disk
                           R"(["ok.bin","s",3.9,4096.2,)" + chunks + R"(,"g",12.7],)" +
                           R"(["gone.bin","s",3,4096,[],"g",1],)" +  // no file
                           R"(["../x","s",17,4096,[],"g",1]]})";     // outside the root
  writeFile(stateFile(dir), text);

  StoreState state(dir.path());
  ASSERT_TRUE(state.load());
  EXPECT_EQ(state.highest(), 4);
  EXPECT_FALSE(state.find("a.bin"));
  EXPECT_FALSE(state.find("gone.bin"));
  EXPECT_FALSE(state.find("../x"));
  const auto ok = state.find("ok.bin");
  ASSERT_TRUE(ok);
  EXPECT_EQ(ok->size, 3);
  EXPECT_EQ(ok->lastUsed, 12);
  EXPECT_EQ(ok->chunks, std::vector<std::string>{std::string(64, 'd')});  // only the strings

  // Dropped records made the state dirty: even an unforced save writes them out.
  ASSERT_TRUE(state.save(false, 1000, 2));
  StateFileContents saved;
  ASSERT_TRUE(parseStateFile(readFile(stateFile(dir)), saved));
  ASSERT_EQ(saved.records.size(), 1u);
  EXPECT_EQ(saved.records[0].first, "ok.bin");
  EXPECT_EQ(*saved.highest, 4);
}

TEST(StoreState, MisshapenElementsAreSkippedWithoutMakingTheStateDirty) {
  ScratchDir dir;
  writeFile(dir / "a.bin", "abc");
  const std::string text = R"({"format":1,"highest":2,"files":[)"
                           R"(["a.bin","s",3,4096,[],"g"],)"      // six values
                           R"(["a.bin","s",3,4096,[],"g",1,2],)"  // eight
                           R"(["a.bin","s",3,4096,[],7,1],)"      // a number for the group
                           R"(["a.bin","s","3",4096,[],"g",1],)"  // a text for the size
                           R"({"a.bin":1},"a.bin",)"
                           R"(["a.bin","s",3,4096,"x","g",1]]})";  // chunks not an array
  writeFile(stateFile(dir), text);
  StoreState state(dir.path());
  ASSERT_TRUE(state.load());
  EXPECT_TRUE(state.records().empty());
  fs::remove(stateFile(dir));
  ASSERT_TRUE(state.save(true, 5, 2));
  EXPECT_FALSE(fs::exists(stateFile(dir))) << "nothing was dirty";
}

TEST(StoreState, DamagedStateStartsEmpty) {
  for (const char* text : {"", "{", "[1,2]", "\"x\"", R"({"files":{}})"}) {
    ScratchDir dir;
    writeFile(stateFile(dir), text);
    StoreState state(dir.path());
    EXPECT_TRUE(state.load()) << text;
    EXPECT_TRUE(state.records().empty()) << text;
    EXPECT_EQ(state.highest(), 0) << text;
  }
}

TEST(StoreState, LoadPreparesTheFoldersAndEmptiesTmp) {
  ScratchDir dir;
  writeFile(dir / ".assets/tmp/1.tmp", "left over");
  writeFile(dir / ".assets/tmp/deep/2.tmp", "left over");
  writeFile(dir / ".assets/dl/x.part", "kept");
  StoreState state(dir.path());
  ASSERT_TRUE(state.load());
  EXPECT_TRUE(fs::is_directory(dir / ".assets/tmp"));
  EXPECT_TRUE(fs::is_empty(dir / ".assets/tmp"));
  EXPECT_TRUE(fs::exists(dir / ".assets/dl/x.part"));

  ScratchDir blocked;
  writeFile(blocked / ".assets", "a file where the folder belongs");
  StoreState refused(blocked.path());
  EXPECT_FALSE(refused.load());
}

TEST(StoreState, ThrottledAndForcedSaves) {
  ScratchDir dir;
  StoreState state(dir.path());
  ASSERT_TRUE(state.load());
  state.raiseHighest(7);
  ASSERT_TRUE(state.save(false, 99, 2));
  ASSERT_TRUE(fs::exists(stateFile(dir)));

  state.raiseHighest(5);  // below the floor: no change, not dirty
  EXPECT_EQ(state.highest(), 7);
  fs::remove(stateFile(dir));
  EXPECT_TRUE(state.save(true, 100, 2));
  EXPECT_FALSE(fs::exists(stateFile(dir)));

  state.raiseHighest(8);
  EXPECT_TRUE(state.save(false, 100, 2));  // one second after the last write: nothing written
  EXPECT_FALSE(fs::exists(stateFile(dir)));
  EXPECT_TRUE(state.save(true, 100, 2));
  EXPECT_NE(readFile(stateFile(dir)).find(R"("highest":8)"), std::string::npos);

  state.touch("absent.bin", 5);  // no record: nothing happens
  fs::remove(stateFile(dir));
  EXPECT_TRUE(state.save(true, 200, 2));
  EXPECT_FALSE(fs::exists(stateFile(dir)));
}

TEST(StoreState, FailedWriteKeepsTheStateDirty) {
  ScratchDir dir;
  StoreState state(dir.path());
  ASSERT_TRUE(state.load());
  state.raiseHighest(3);
  fs::create_directories(stateFile(dir) / "blocker");  // a folder where the file belongs
  EXPECT_FALSE(state.save(true, 10, 2));
  fs::remove_all(stateFile(dir));
  EXPECT_TRUE(state.save(false, 10, 0));
  EXPECT_NE(readFile(stateFile(dir)).find(R"("highest":3)"), std::string::npos);
}

TEST(StoreState, TouchAndRemove) {
  ScratchDir dir;
  writeFile(dir / "a.bin", std::string(10, 'a'));
  writeFile(dir / "loose.bin", "no record");
  writeFile(dir.path().parent_path() / ("outside-" + std::to_string(::getpid())), "keep me");
  StoreState state(dir.path());
  ASSERT_TRUE(state.load());
  state.put("a.bin", record(10));
  state.touch("a.bin", 1800000000);
  EXPECT_EQ(state.find("a.bin")->lastUsed, 1800000000);

  EXPECT_EQ(state.remove("a.bin"), 10u);
  EXPECT_FALSE(fs::exists(dir / "a.bin"));
  EXPECT_FALSE(state.find("a.bin"));
  EXPECT_EQ(state.remove("loose.bin"), 0u);  // no record, the file still goes
  EXPECT_FALSE(fs::exists(dir / "loose.bin"));

  const std::string outside = "../outside-" + std::to_string(::getpid());
  state.put(outside, record(7));
  EXPECT_EQ(state.remove(outside), 0u);
  EXPECT_TRUE(fs::exists(dir.path().parent_path() / ("outside-" + std::to_string(::getpid()))));
  fs::remove(dir.path().parent_path() / ("outside-" + std::to_string(::getpid())));
}

TEST(StoreState, ConcurrentSavesLeaveTheNewestFloorOnDisk) {
  ScratchDir dir;
  StoreState state(dir.path());
  ASSERT_TRUE(state.load());
  for (int i = 0; i < 200; ++i) state.put("f" + std::to_string(i), record(i));
  std::vector<std::thread> threads;
  for (int t = 0; t < 8; ++t) {
    threads.emplace_back([&state, t] {
      for (int v = t; v < 160; v += 8) {
        state.raiseHighest(v);
        state.save(true, v, 2);
      }
    });
  }
  for (auto& t : threads) t.join();
  StateFileContents saved;
  ASSERT_TRUE(parseStateFile(readFile(stateFile(dir)), saved));
  EXPECT_EQ(saved.highest.value_or(-1), 159);
  EXPECT_EQ(saved.records.size(), 200u);
  // No temporary file stays behind.
  for (const auto& entry : fs::directory_iterator(dir / ".assets"))
    EXPECT_EQ(entry.path().filename().string().find(".tmp"), std::string::npos) << entry.path();
}

TEST(ReleaseRecord, KeepsTheThreeTextsByteForByte) {
  ScratchDir dir;
  const std::string latest = "{\"keyId\":\"k1\",\n \"v\":\"\\u00e9\xc3\xa9\"}";
  const std::string sig = "QUJD\r\n";
  const std::string manifest = std::string("{\"a\":\"\t\\\"\x01\"}") + "\xf0\x9f\x99\x82";
  ASSERT_TRUE(writeReleaseRecord(dir.path(), latest, sig, manifest));
  EXPECT_EQ(readFile(dir / ".assets/release.json").rfind(R"({"latest":)", 0), 0u);
  std::string l = "-", s = "-", m = "-";
  ASSERT_TRUE(readReleaseRecord(dir.path(), l, s, m));
  EXPECT_EQ(l, latest);
  EXPECT_EQ(s, sig);
  EXPECT_EQ(m, manifest);
}

TEST(ReleaseRecord, RefusesOtherShapes) {
  for (const char* text :
       {R"({"latest":"a","sig":5,"manifest":"c"})", R"({"latest":"a","sig":"b"})", "[]", "{"}) {
    ScratchDir dir;
    writeFile(dir / ".assets/release.json", text);
    std::string l = "-", s = "-", m = "-";
    EXPECT_FALSE(readReleaseRecord(dir.path(), l, s, m)) << text;
    EXPECT_EQ(l + s + m, "---") << text;
  }
  ScratchDir empty;
  std::string l, s, m;
  EXPECT_FALSE(readReleaseRecord(empty.path(), l, s, m));
}

TEST(WriteFileAtomic, WritesThroughAUniqueTemporaryName) {
  ScratchDir dir;
  ASSERT_TRUE(writeFileAtomic(dir / "deep/empty.bin", nullptr, 0));
  EXPECT_TRUE(fs::exists(dir / "deep/empty.bin"));
  EXPECT_EQ(fs::file_size(dir / "deep/empty.bin"), 0u);

  // Folders in the way of every "<target>.tmp<n>_3" this process can reach make
  // the write fail: the temporary file cannot be opened, and the target stays.
  writeFile(dir / "x.json", "old");
  for (int n = 0; n < 512; ++n) fs::create_directory(dir / ("x.json.tmp" + std::to_string(n) + "_3"));
  EXPECT_FALSE(writeFileAtomic(dir / "x.json", "new"));
  EXPECT_EQ(readFile(dir / "x.json"), "old");
  for (int n = 0; n < 512; ++n) fs::remove(dir / ("x.json.tmp" + std::to_string(n) + "_3"));
  ASSERT_TRUE(writeFileAtomic(dir / "x.json", "new"));
  EXPECT_EQ(readFile(dir / "x.json"), "new");

  // A rename that fails (a folder is the target) removes the temporary file.
  fs::create_directories(dir / "folder/inside");
  EXPECT_FALSE(writeFileAtomic(dir / "folder", "data"));
  for (const auto& entry : fs::directory_iterator(dir.path()))
    EXPECT_EQ(entry.path().filename().string().find("folder.tmp"), std::string::npos) << entry.path();
}

TEST(ReadFileBytes, WholeFilesAndFailures) {
  ScratchDir dir;
  std::string bytes(200000, '\0');
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i % 251);
  writeFile(dir / "f.bin", bytes);
  writeFile(dir / "e.bin", "");
  std::string out = "x";
  ASSERT_TRUE(readFileBytes(dir / "f.bin", out));
  EXPECT_EQ(out, bytes);
  ASSERT_TRUE(readFileBytes(dir / "e.bin", out));
  EXPECT_EQ(out, "");
  out = "x";
  EXPECT_FALSE(readFileBytes(dir / "missing", out));
  EXPECT_FALSE(readFileBytes(dir.path(), out));
  EXPECT_EQ(out, "x");
}

}  // namespace
}  // namespace vantrel::assets
