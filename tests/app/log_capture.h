// Opens the program log in a folder of its own for one test and reads back the
// messages written under a tag.
#pragma once

#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "core/log.h"

class LogCapture {
 public:
  LogCapture() {
    static std::atomic<int> serial{0};
    dir_ = std::filesystem::temp_directory_path() /
           ("vantrel-log-" + std::to_string(::getpid()) + "-" + std::to_string(serial++));
    std::filesystem::remove_all(dir_);
    closeLogForTesting();
    openLog(false, dir_.string());
  }
  ~LogCapture() {
    closeLogForTesting();
    std::filesystem::remove_all(dir_);
  }
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  // The messages logged under `tag` so far, in order ("HH:MM:SS.mmm P/tag: " cut off).
  std::vector<std::string> lines(const std::string& tag) const {
    std::vector<std::string> out;
    std::ifstream in(dir_ / "vantrel.log");
    const std::string marker = "/" + tag + ": ";
    for (std::string line; std::getline(in, line);) {
      const size_t at = line.find(marker);
      if (at == 14) out.push_back(line.substr(at + marker.size()));
    }
    return out;
  }

  // The whole log file as written so far.
  std::string whole() const {
    std::ifstream in(dir_ / "vantrel.log", std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }

 private:
  std::filesystem::path dir_;
};
