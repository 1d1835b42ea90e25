// A temporary folder for the format tests, removed with the object.
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <string>

#include "tests/support/world_package_builder.h"

namespace vantrel::test {

struct TempFolder {
  std::filesystem::path path;
  TempFolder() {
    char pattern[] = "/tmp/vantrel_formats_XXXXXX";
    path = ::mkdtemp(pattern);
  }
  ~TempFolder() {
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
  }
  std::string at(const std::string& name) const { return (path / name).string(); }
  // Writes a package (by rename) and returns its path.
  std::string write(const std::string& name, const BuiltPackage& package) const {
    const std::string file = at(name);
    if (!package.writeTo(file)) throw std::runtime_error("cannot write " + file);
    return file;
  }
};

}  // namespace vantrel::test
