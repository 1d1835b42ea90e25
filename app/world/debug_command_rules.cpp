#include "app/world/debug_command_rules.h"

#include <cstdio>
#include <cstdlib>

namespace vantrel_app::debugcmd {

namespace {

bool isSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// One whitespace-separated word from `at`, at most 31 characters kept; `at`
// moves past the characters read (a longer word stops after 31, as "%31s").
std::string word(std::string_view line, size_t& at) {
  while (at < line.size() && isSpace(line[at])) ++at;
  std::string out;
  while (at < line.size() && !isSpace(line[at]) && out.size() < 31) out += line[at++];
  return out;
}

}  // namespace

Split split(std::string_view line) {
  if (line.size() > kMaxCommandChars) line = line.substr(0, kMaxCommandChars);
  if (const size_t nul = line.find('\0'); nul != std::string_view::npos) line = line.substr(0, nul);
  Split out;
  size_t at = 0;
  out.verb = word(line, at);
  if (!out.verb.empty()) out.arg = word(line, at);
  out.n = std::atoi(out.arg.c_str());
  return out;
}

std::string restAfter(std::string_view line, size_t count) {
  return line.size() > count ? std::string(line.substr(count)) : std::string();
}

WindowWord windowWord(const std::string& w) {
  struct Row {
    const char* word;
    int window;
  };
  static const Row kRows[] = {
      {"bag", 0},        {"equip", 1},       {"skills", 2},   {"party", 3},      {"chat", 5},
      {"guide", 27},     {"collection", 60}, {"helpreq", 55}, {"partyfind", 15}, {"jobrank", 40},
      {"community", 12}, {"freepvp", 53},    {"options", 13}, {"system", 62},
  };
  WindowWord out;
  for (const Row& row : kRows) {
    if (w == row.word) {
      out.kind = WindowWord::Open;
      out.window = row.window;
      return out;
    }
  }
  if (w == "shop") {
    out.kind = WindowWord::OpenShop;
    out.window = 4;
  } else if (w == "menu") {
    out.kind = WindowWord::Menu;
  } else if (w == "none") {
    out.kind = WindowWord::CloseAll;
  } else if (w.size() > 2 && w.compare(0, 2, "id") == 0) {
    out.kind = WindowWord::Open;
    out.window = std::atoi(w.c_str() + 2);
  }
  return out;
}

void gridSize(float width, float height, int& cols, int& rows) {
  cols = width > 0 ? static_cast<int>(width * 0.03125f) : 0;
  rows = height > 0 ? static_cast<int>(height * 0.03125f) : 0;
}

std::string flagOperationId(int counter) {
  char id[48];
  std::snprintf(id, sizeof id, "00000000-0000-4000-8000-%012d", counter);
  return id;
}

bool isPlainFileName(std::string_view name) {
  if (name.empty() || name.size() > 128 || name == "." || name == "..") return false;
  for (char c : name) {
    if (c == '/' || c == '\\' || static_cast<unsigned char>(c) < 0x20 || c == 0x7F) return false;
  }
  return true;
}

}  // namespace vantrel_app::debugcmd
