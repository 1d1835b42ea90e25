#include "app/boot/ui_bootstrap.h"

#include <filesystem>
#include <string_view>
#include <vector>

#include "assets/file_io.h"
#include "core/log.h"
#include "core/platform.h"

namespace vantrel_app {

namespace {

constexpr const char* kTag = "VantrelAssets";

// The regular files the asset source lists in a folder; none when the listing
// fails (a walk that breaks off half-way throws).
std::vector<std::string> listFolder(void* source, const std::string& folder) {
  std::vector<std::string> names;
  try {
    vantrel::AssetDir* dir = vantrel::openAssetDir(source, folder.c_str());
    if (!dir) return names;
    while (const char* name = vantrel::nextAssetFileName(dir)) names.emplace_back(name);
    vantrel::closeAssetDir(dir);
  } catch (const std::filesystem::filesystem_error&) {
    names.clear();
  }
  return names;
}

bool readAsset(void* source, const std::string& path, std::string& out) {
  vantrel::Asset* asset = vantrel::openAsset(source, path.c_str(), 0);
  if (!asset) return false;
  const auto* bytes = static_cast<const char*>(vantrel::assetBuffer(asset));
  out.assign(bytes, bytes + vantrel::assetLength(asset));
  vantrel::closeAsset(asset);
  return true;
}

bool sameBytes(const std::filesystem::path& target, const std::string& bytes) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(target, ec)) return false;
  const uintmax_t size = std::filesystem::file_size(target, ec);
  if (ec || size != bytes.size()) return false;
  std::string current;
  return vantrel::assets::readFileBytes(target, current) && current == bytes;
}

}  // namespace

bool unpackUiBootstrap(void* assetSource, const std::string& dataDir, UiBootstrapCounts* counts) {
  UiBootstrapCounts c;
  if (!assetSource) {
    if (counts) *counts = c;
    return false;
  }
  const std::filesystem::path ui = std::filesystem::path(dataDir) / "ui";
  std::error_code ec;
  const bool installedPack =
      std::filesystem::exists(std::filesystem::symlink_status(ui / "ui_manifest.json", ec));
  for (const char* folder : kUiBootstrapFolders) {
    const bool desktopFolder = std::string_view(folder).substr(0, 2) == "pc";
    for (const std::string& name : listFolder(assetSource, std::string("uiboot/") + folder)) {
      std::string bytes;
      if (!readAsset(assetSource, std::string("uiboot/") + folder + "/" + name, bytes)) continue;
      ++c.files;
      const std::filesystem::path target = ui / folder / name;
      if (installedPack && !desktopFolder &&
          std::filesystem::exists(std::filesystem::symlink_status(target, ec))) {
        ++c.kept;
        continue;
      }
      if (sameBytes(target, bytes) || bytes.empty()) continue;
      std::filesystem::path temporary = target;
      temporary += ".tmp";
      if (vantrel::assets::writeFileThrough(target, temporary, bytes.data(), bytes.size())) ++c.written;
    }
  }
  logPrint(kLogInfo, kTag,
           "ui bootstrap: %d files, %d written, %d kept from the installed pack, %d memory copies released",
           c.files, c.written, c.kept, 0);
  if (counts) *counts = c;
  return c.files > 0;
}

}  // namespace vantrel_app
