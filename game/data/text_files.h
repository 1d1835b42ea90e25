// The game's text files are read and split with the shared helpers of core/.
#pragma once

#include "core/text_files.h"

namespace vantrel::game {

using vantrel::forEachLine;
using vantrel::readWholeFile;
using vantrel::splitTabs;

}  // namespace vantrel::game
