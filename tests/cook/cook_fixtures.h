// Shared fixtures of the cook tests: a scratch folder removed at the end, and
// byte helpers.
#pragma once

#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

namespace vantrel::cook::testing {

class CookScratchDir {
 public:
  CookScratchDir() {
    static std::atomic<int> counter{0};
    path_ = std::filesystem::temp_directory_path() /
            ("vantrel-cook-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_);
  }
  ~CookScratchDir() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  CookScratchDir(const CookScratchDir&) = delete;
  CookScratchDir& operator=(const CookScratchDir&) = delete;

  const std::filesystem::path& path() const { return path_; }

  // Writes `bytes` to the relative path, creating its folders.
  std::filesystem::path write(const std::string& relative, std::string_view bytes) const {
    const std::filesystem::path file = path_ / relative;
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return file;
  }

 private:
  std::filesystem::path path_;
};

// A byte string from a list of byte values.
inline std::string cookBytes(std::initializer_list<int> values) {
  std::string out;
  for (int v : values) out.push_back(static_cast<char>(v));
  return out;
}

// UTF-16LE with its byte order mark, for ASCII text.
inline std::string cookUtf16(std::string_view ascii) {
  std::string out = "\xFF\xFE";
  for (char c : ascii) {
    out.push_back(c);
    out.push_back('\0');
  }
  return out;
}

}  // namespace vantrel::cook::testing

namespace vantrel::cook::testing {

// One tab-separated row of `width` cells with the given cells placed by column
// number; the others are empty.
inline std::string cookRow(size_t width, std::initializer_list<std::pair<size_t, std::string_view>> cells) {
  std::vector<std::string_view> row(width);
  for (const auto& [column, text] : cells) row.at(column) = text;
  std::string line;
  for (size_t i = 0; i < row.size(); ++i) {
    if (i) line.push_back('\t');
    line += row[i];
  }
  return line;
}

// The folder of the game's text tables, relative to the root.
inline const std::string kCookTextData = "media/server_dep/quillmar/textdata/";

}  // namespace vantrel::cook::testing
