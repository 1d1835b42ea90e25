#include "assets/cook/model_paths.h"

#include <array>
#include <charconv>
#include <cstdio>

#include "core/text.h"

namespace vantrel::cook {
namespace {

constexpr std::array<std::string_view, 8> kPartSuffixes = {"_l",  "_r",  "_ha", "_sa",
                                                           "_ba", "_la", "_aa", "_fa"};

bool isDigit(char c) {
  return c >= '0' && c <= '9';
}

std::string lowerForwardSlashes(std::string_view path) {
  std::string out = asciiLower(path);
  for (char& c : out)
    if (c == '\\') c = '/';
  return out;
}

// Removes the first part suffix the name ends with, when the name is longer.
void stripPartSuffix(std::string& name) {
  for (std::string_view suffix : kPartSuffixes) {
    if (name.size() > suffix.size() && std::string_view(name).substr(name.size() - suffix.size()) == suffix) {
      name.resize(name.size() - suffix.size());
      return;
    }
  }
}

// Whether `path` begins with
// res/item/(china|europe)/(weapon|shield|man_item|woman_item)/.
bool hasItemPrefix(std::string_view path) {
  constexpr std::string_view kRoot = "res/item/";
  if (path.substr(0, kRoot.size()) != kRoot) return false;
  path.remove_prefix(kRoot.size());
  bool region = false;
  for (std::string_view r : {std::string_view("china/"), std::string_view("europe/")}) {
    if (path.substr(0, r.size()) == r) {
      path.remove_prefix(r.size());
      region = true;
      break;
    }
  }
  if (!region) return false;
  for (std::string_view k : {std::string_view("weapon/"), std::string_view("shield/"),
                             std::string_view("man_item/"), std::string_view("woman_item/")}) {
    if (path.substr(0, k.size()) == k) return true;
  }
  return false;
}

struct DegreeSplit {
  std::string_view head;  // up to and including the "_" before the degree
  int degree = 0;
  std::string_view tail;  // the optional part suffix with ".bsr"
};

// The whole-path match of ^(.*_)(\d{2})((?:_(?:l|r|ha|sa|ba|la|aa|fa))?\.bsr)$
// with "." not crossing a line feed or carriage return. The first group is
// greedy, so the shortest tail that fits is taken first.
bool splitDegree(std::string_view path, DegreeSplit& out) {
  constexpr std::string_view kExt = ".bsr";
  if (path.size() < kExt.size() || path.substr(path.size() - kExt.size()) != kExt) return false;
  const std::string_view beforeExt = path.substr(0, path.size() - kExt.size());
  std::array<std::string_view, 9> options{};
  options[0] = "";
  for (size_t i = 0; i < kPartSuffixes.size(); ++i) options[i + 1] = kPartSuffixes[i];
  for (std::string_view suffix : options) {
    if (beforeExt.size() < suffix.size() + 3) continue;
    if (beforeExt.substr(beforeExt.size() - suffix.size()) != suffix) continue;
    const size_t digits = beforeExt.size() - suffix.size() - 2;
    if (!isDigit(beforeExt[digits]) || !isDigit(beforeExt[digits + 1]) || beforeExt[digits - 1] != '_')
      continue;
    const std::string_view head = path.substr(0, digits);
    if (head.find_first_of("\r\n") != std::string_view::npos) return false;
    out.head = head;
    out.degree = (beforeExt[digits] - '0') * 10 + (beforeExt[digits + 1] - '0');
    out.tail = path.substr(digits + 2);
    return true;
  }
  return false;
}

}  // namespace

std::string packageNameFor(std::string_view sourcePath, int32_t materialSet) {
  std::string name = lowerForwardSlashes(sourcePath);
  if (name.compare(0, 4, "res/") == 0) name.erase(0, 4);
  if (name.size() >= 4 && name.compare(name.size() - 4, 4, ".bsr") == 0) name.resize(name.size() - 4);
  for (char& c : name)
    if (c == '/') c = '_';
  if (materialSet > 0) {
    char digits[16];
    const auto end = std::to_chars(digits, digits + sizeof digits, materialSet).ptr;
    name.push_back('@');
    name.append(digits, end);
  }
  return name;
}

int32_t equipmentDegreeOf(std::string_view sourcePath) {
  std::string name = asciiLower(sourcePath);
  if (const size_t dot = name.rfind('.'); dot != std::string::npos) name.resize(dot);
  if (const size_t slash = name.rfind('/'); slash != std::string::npos) name.erase(0, slash + 1);
  stripPartSuffix(name);
  constexpr std::string_view kFullset = "_fullset";
  if (name.size() > kFullset.size() &&
      std::string_view(name).substr(name.size() - kFullset.size()) == kFullset) {
    name.resize(name.size() - kFullset.size());
    stripPartSuffix(name);
  }
  if (name.size() > 6 && name.compare(name.size() - 6, 5, "_set_") == 0) {
    const char last = name.back();
    if (last == 'a' || last == 'b' || last == 'c') name.resize(name.size() - 6);
  }
  const size_t n = name.size();
  if (n >= 3 && name[n - 3] == '_' && isDigit(name[n - 2]) && isDigit(name[n - 1]))
    return (name[n - 2] - '0') * 10 + (name[n - 1] - '0');
  return -1;
}

std::vector<std::string> lowerDegreeModelPaths(std::string_view sourcePath) {
  const std::string path = lowerForwardSlashes(sourcePath);
  std::vector<std::string> paths;
  DegreeSplit split;
  if (!hasItemPrefix(path) || !splitDegree(path, split)) return paths;
  for (int d = split.degree - 1; d >= 1; --d) {
    char degree[16];
    std::snprintf(degree, sizeof degree, "%02d", d);
    std::string p(split.head);
    p += degree;
    p += split.tail;
    paths.push_back(std::move(p));
  }
  return paths;
}

}  // namespace vantrel::cook
