// The actor table build's access to its small inputs besides the game data:
// resource tables, the job monster weapon types, the monster nest list, and
// the resource files behind the build's file callbacks.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace vantrel::cook {

using TextTable = std::vector<std::vector<std::string>>;
using JobWeaponTypes = std::unordered_map<std::string, int32_t>;

struct NestEntry {
  uint32_t regionId = 0;
  std::string code;
};

// Rows of a tab-separated table: one trailing "\r" dropped, empty lines and
// lines longer than one character beginning "//" skipped, fields without
// trailing blanks and leading spaces, rows kept only with a first field.
TextTable parseTextTable(std::string_view text);

// The "code": number pairs of a flat JSON object, read with a quote scanner;
// values clamp to 32-bit signed.
JobWeaponTypes parseJobWeaponTypes(std::string_view text);

// The first (region id) and tenth (code) elements of each inner array of an
// array of arrays; arrays without a code are dropped.
std::vector<NestEntry> parseNestList(std::string_view text);

// The root of the resource tree and the file callbacks of the build's
// options; unset callbacks fall back to the file system.
struct CookDataAccess {
  std::string root;
  std::function<void(const std::string&)> log;
  std::function<bool(const std::string&)> fileExists;
  std::function<std::string(const std::string&)> readFile;

  // A table under the root (not under the data folder); empty when missing.
  TextTable readTextTable(std::string_view relativePath) const;
  // An empty path gives an empty map without opening anything.
  JobWeaponTypes readJobWeaponTypes(const std::string& path) const;
  std::vector<NestEntry> readNestList(const std::string& path) const;

  // Through the callbacks when set, else the file under <root>/data.
  bool dataFileExists(const std::string& resourcePath) const;
  std::string readDataFile(const std::string& resourcePath) const;

  void emitBuildLog(const std::string& line) const {
    if (log) log(line);
  }
};

}  // namespace vantrel::cook
