// Test-only writer of the game's particle effect files (".efp"). A default
// EfpNode is the smallest node the format allows; efpRichNode fills every
// part. Marks name each node's counts by its path ("root", "root.0", ...).
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/legacy_bytes.h"

namespace vantrel::test {

struct EfpCommand {
  std::string name = "ViewNone";
  uint8_t flags1 = 0;
  uint8_t timeFlags = 0;
  float start = 0, interval = 0, end = 0;
  std::vector<uint8_t> value;  // the payload, written as is
};

using EfpSlot = std::optional<EfpCommand>;  // empty: a presence byte of 0

struct EfpController {
  std::string name;
  std::vector<uint8_t> payload;
};

struct EfpGlobal {
  std::string name;
  std::vector<uint8_t> payload;
};

struct EfpShape {
  uint32_t kind = 0;
  std::array<uint32_t, 8> words{};
  std::vector<std::pair<std::string, std::vector<std::string>>> entries;
};

struct EfpNode {
  uint32_t leadWord = 0;
  std::string name;
  std::vector<EfpController> controllers;
  int32_t lifeFrames = 0;
  std::vector<EfpGlobal> globals;
  std::vector<EfpSlot> commandList1, emitCommands, commandList3;
  EfpSlot commandSlot1;
  std::vector<EfpSlot> commandList4;
  uint8_t byte1 = 0, byte2 = 0;
  uint32_t word1 = 0, word2 = 0, word3 = 0;
  uint8_t byte3 = 0;
  uint32_t word4 = 0;
  uint8_t byte4 = 0;
  EfpSlot viewCommand;
  EfpShape shape;
  EfpSlot renderCommand;
  std::vector<EfpSlot> commandList5, setupCommands;
  std::vector<EfpNode> children;
  std::optional<uint32_t> announcedChildren;  // a child count other than children.size()
};

struct EfpFile {
  std::string signature = "QKZVEFF 0012";
  float scale = 2;  // written for versions 0012 and 0013
  EfpNode root;
  size_t trailingBytes = 0;
};

// The bytes of one node, the smallest being 111.
void writeEfpNode(LegacyBytes& out, const EfpNode& node, const std::string& path);
// Marks per node path P: "P" (its start), "P.controllerCount", "P.globalCount",
// "P.list1Count", "P.childCount"; and "scale".
LegacyBytes writeLegacyEffect(const EfpFile& file);

// A sample payload for every command value type code (0 to 13).
std::vector<uint8_t> efpCommandValue(uint32_t typeCode);
// The name of a command of each value type code.
std::string efpCommandOfType(uint32_t typeCode);

std::vector<uint8_t> efpByteCurve(float head0, float head1,
                                  const std::vector<std::pair<float, uint8_t>>& keys);
std::vector<uint8_t> efpScalarCurve(float head0, float head1,
                                    const std::vector<std::pair<float, float>>& keys);
std::vector<uint8_t> efpColorCurve(float head0, float head1,
                                   const std::vector<std::pair<float, uint32_t>>& keys);
std::vector<uint8_t> efpVec3Curve(float head0, float head1,
                                  const std::vector<std::pair<float, std::array<float, 3>>>& keys);
std::vector<uint8_t> efpStringList(const std::vector<std::string>& strings);
std::vector<uint8_t> efpShape(const EfpShape& shape);

// A node with every controller, every global parameter, commands of every
// value code in its lists, empty slots, a shape with entries and two children.
EfpNode efpRichNode();

}  // namespace vantrel::test
