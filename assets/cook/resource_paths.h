// Finding files of a resource tree copied from the game, whose file names may
// be in any letter case, on a case-sensitive file system.
#pragma once

#include <filesystem>
#include <string_view>

namespace vantrel::cook {

// `root` joined with the "/"-separated `relative` path. When that does not
// exist as written, each component below the root that is missing is matched
// case-insensitively (ASCII) against the entries of its folder, one level at a
// time (the byte-wise smallest match wins). When a component has no match the
// path as written is returned, so a later open fails with it.
std::filesystem::path resolveResourcePath(const std::filesystem::path& root, std::string_view relative);

// Whether `path` stays below the folder it is joined to: not empty, no
// leading "/" or "\", no ".." component. Paths named by game data are checked
// with it before they are opened from disk.
bool isPlainRelativePath(std::string_view path);

}  // namespace vantrel::cook
