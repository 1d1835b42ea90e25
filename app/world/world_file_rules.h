// Which download group holds a world file or a music track, and which world
// file names may be joined to the world folder at all. Pure; the scene's file
// availability and zone music steps use them.
#pragma once

#include <string>
#include <string_view>

namespace vantrel_app::worldfiles {

// A flat file name: not empty, no "/", "\", ".." or NUL byte. Names come from
// game data and are joined to the world folder; anything else stays out.
bool isFlatName(std::string_view name);

// The asset group of a world file ("tiles/12_7", "objects/obj_12_7",
// "region/-3/12", "dungeon/7"); empty when the name maps to none or is not flat.
std::string groupOf(std::string_view name);

// "music/a.vop" -> "audio/music/a"; empty for any path of 10 characters or
// fewer, or not of the form "music/...vop".
std::string musicGroupOf(std::string_view trackPath);

}  // namespace vantrel_app::worldfiles
