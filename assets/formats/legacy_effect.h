// The game's particle effect files (".efp", signature "QKZVEFF" with a version):
// a tree of effect nodes, each with named controllers, a block of global
// parameters, lists of named commands with typed values, a few scalar fields, a
// shape and its children. Every controller, parameter and command name must be
// a known one, because the name decides how many bytes follow. The effect cook
// converts the tree into the client's own effect file.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "assets/formats/byte_reader.h"
#include "assets/formats/effect_values.h"

namespace vantrel::legacy {

struct EffectCommand {
  std::string name;  // one of the 37 names of the command table
  uint8_t flags1 = 0;
  uint8_t timeFlags = 0;  // whether the times are frame numbers or shares of lifeFrames
  float startTime = 0;
  float interval = 0;
  float endTime = 0;
  EffectValue value;  // the alternative the name's type code selects
};

struct EffectShapeEntry {
  std::string name;
  std::vector<std::string> values;
};

struct EffectShape {
  uint32_t kind = 0;    // as stored, except that 2 becomes 3
  bool single = false;  // kind is 1
  std::array<uint32_t, 8> words{};
  std::vector<EffectShapeEntry> entries;  // named string lists: texture and mesh names
};

struct ScaleGraph {
  ScalarCurve curve1;
  ScalarCurve curve2;
  ScalarCurve curve3;
  float value1 = 0;
  float value2 = 0;
};

struct DiffuseGraph {
  ByteCurve alpha;
  ColorCurve color;
};

struct ShapeController {
  std::string renderKind;
  EffectShape shape;
};

using LinkLevels = std::array<int32_t, 4>;

// What a controller carries, decided by its name: nothing ("NormalTimeLife",
// "NormalTimeLoopLife"), StaticEmitRecord ("StaticEmit"), LinkLevels
// ("LinkMode"), a string list ("BAN"), one view mode name ("ViewMode"),
// ShapeController ("Shape"), ScaleGraph, DiffuseGraph, or a command list
// ("Program").
using EffectControllerPayload =
    std::variant<std::monostate, StaticEmitRecord, LinkLevels, StringList, std::string, ShapeController,
                 ScaleGraph, DiffuseGraph, std::vector<EffectCommand>>;

struct EffectController {
  std::string name;
  EffectControllerPayload payload;
};

struct EffectGlobalParam {
  std::string name;   // "BlendScaleGraph", "BlendDiffuseGraph" or "BSAnimation"
  EffectValue value;  // Vec3Curve, ColorCurve or StringList
};

struct EffectGlobals {
  int32_t lifeFrames = 0;
  std::vector<EffectGlobalParam> params;  // each name at most once
};

struct EffectNode {
  uint32_t leadWord = 0;
  std::string name;
  std::vector<EffectController> controllers;
  EffectGlobals globals;
  std::vector<EffectCommand> commandList1;
  std::vector<EffectCommand> emitCommands;
  std::vector<EffectCommand> commandList3;
  std::optional<EffectCommand> commandSlot1;
  std::vector<EffectCommand> commandList4;
  uint8_t byte1 = 0;
  uint8_t byte2 = 0;
  uint32_t word1 = 0;
  uint32_t word2 = 0;
  uint32_t word3 = 0;
  uint8_t byte3 = 0;
  uint32_t word4 = 0;
  uint8_t byte4 = 0;
  std::optional<EffectCommand> viewCommand;  // its name is the view mode
  EffectShape shape;
  std::optional<EffectCommand> renderCommand;  // its name is the render kind
  std::vector<EffectCommand> commandList5;
  std::vector<EffectCommand> setupCommands;
  std::vector<EffectNode> children;
};

struct LegacyEffect {
  std::string version;  // the signature's version word, for example "0012"
  float scale = 1.0f;   // read for versions "0012" and "0013"
  EffectNode root;
  uint64_t trailingBytes = 0;  // bytes of the image after the root node
  bool ok = false;
};

// The deepest a node may lie; the root is at depth 0.
inline constexpr uint32_t kMaxEffectDepth = 16;

// Reads a whole effect file image. On failure `ok` is false and `error`, when
// given, receives the message: the signature message, "Effect tree too deep",
// "Unknown controller: ", "Unknown global parameter: " or "Unknown command: "
// with the name in double quotes, or "EFF truncated".
LegacyEffect readLegacyEffect(Bytes bytes, std::string* error);

// The sub-readers. Each returns false on the first failure and leaves its
// output partly filled; `message` receives the name messages above.
bool readEffectNode(ByteReader& reader, EffectNode& node, uint32_t depth, std::string* message);
bool readEffectController(ByteReader& reader, EffectController& controller, std::string* message);
bool readEffectGlobals(ByteReader& reader, EffectGlobals& globals, std::string* message);
bool readCommandList(ByteReader& reader, std::vector<EffectCommand>& list, std::string* message);
// One command slot: a presence byte, then the command when it is not 0.
bool readEffectCommand(ByteReader& reader, std::optional<EffectCommand>& slot, std::string* message);
// One payload by its type code (0 to 13).
bool readCommandValue(ByteReader& reader, uint32_t typeCode, EffectValue& value);
bool readEffectShape(ByteReader& reader, EffectShape& shape);
bool readStaticEmit(ByteReader& reader, StaticEmitRecord& record);
bool readStringList(ByteReader& reader, StringList& list);
Vec3 readVec3(ByteReader& reader);

// The type code of a command name from the 37-entry command table.
std::optional<uint32_t> commandValueType(std::string_view name);

}  // namespace vantrel::legacy
