#include "assets/formats/legacy_effect.h"

#include <algorithm>
#include <iterator>
#include <utility>

#include "core/text.h"

namespace vantrel::legacy {

namespace {

struct CommandType {
  std::string_view name;
  uint32_t type;
};

// Searched in this order; each name occurs once.
constexpr CommandType kCommandTable[] = {
    {"NeverExtinct", 0},     {"NormalTimeExtinct", 0}, {"NormalTimeLoop", 0},  {"StaticEmit", 4},
    {"ProgramUpdate", 0},    {"SetRotationMat", 3},    {"SetRVelocityMat", 3}, {"SetRotation", 6},
    {"SetRVelocity", 6},     {"SetBANRot", 11},        {"SetBANPos", 12},      {"SetRotationAxis", 5},
    {"SetRVelocityAxis", 5}, {"SetPosition", 2},       {"SetSpherePos", 2},    {"SetVelocity", 2},
    {"SetConePos", 7},       {"SetConeVel", 7},        {"ConeForce", 7},       {"Force", 2},
    {"Attraction", 1},       {"TextureSlide", 13},     {"SetGraphScale", 8},   {"SetGraphRandomScale", 9},
    {"SetGraphDiffuse", 10}, {"SetShapeRot", 5},       {"SetShapeRotVel", 5},  {"ViewNone", 0},
    {"ViewBillboard", 0},    {"ViewYBillboard", 0},    {"ViewVBillboard", 0},  {"RenderNone", 0},
    {"RenderPlate", 0},      {"RenderMesh", 0},        {"RenderLinkDPipe", 0}, {"RenderLinkPipe", 0},
    {"RenderLinkObj", 0},
};
static_assert(std::size(kCommandTable) == 37);

std::string quotedMessage(std::string_view prefix, const std::string& name) {
  std::string message(prefix);
  message += '"';
  message += name;
  message += '"';
  return message;
}

bool readStrings(ByteReader& r, std::vector<std::string>& list, uint32_t count) {
  // Strings are appended as read: an empty one is 4 bytes in the file but 32 in memory.
  for (uint32_t i = 0; i < count && r.ok; ++i) list.push_back(r.readString());
  return r.ok;
}

template <typename T, typename ReadOne>
bool readCountedList(ByteReader& r, std::vector<T>& list, uint64_t elementBytes, ReadOne readOne) {
  const uint32_t count = r.readU32();
  if (!r.hasRoom(count, elementBytes)) return false;
  list.reserve(count);
  for (uint32_t i = 0; i < count; ++i) list.push_back(readOne(r));
  return r.ok;
}

Vec4 readFour(ByteReader& r) {
  return readVec4(r);
}

}  // namespace

std::optional<uint32_t> commandValueType(std::string_view name) {
  for (const CommandType& entry : kCommandTable)
    if (entry.name == name) return entry.type;
  return std::nullopt;
}

Vec3 readVec3(ByteReader& reader) {
  Vec3 v;
  for (float& c : v) c = reader.readF32();
  return v;
}

bool readStaticEmit(ByteReader& reader, StaticEmitRecord& record) {
  record.emit1 = reader.readU32();
  record.emit2 = reader.readU32();
  record.emit3 = reader.readU32();
  record.emit4 = reader.readU32();
  record.emitValue = reader.readF32();
  return reader.ok;
}

bool readStringList(ByteReader& reader, StringList& list) {
  const uint32_t count = reader.readU32();
  if (!reader.hasRoom(count, 4)) return false;
  return readStrings(reader, list, count);
}

bool readEffectShape(ByteReader& reader, EffectShape& shape) {
  shape.kind = reader.readU32();
  if (shape.kind == 2) shape.kind = 3;
  shape.single = shape.kind == 1;
  for (uint32_t& w : shape.words) w = reader.readU32();
  const uint32_t entries = reader.readU32();
  if (!reader.hasRoom(entries, 8)) return false;
  for (uint32_t i = 0; i < entries; ++i) {
    EffectShapeEntry entry;
    entry.name = reader.readString();
    const uint32_t values = reader.readU32();
    if (!reader.hasRoom(values, 4)) return false;
    if (!readStrings(reader, entry.values, values)) return false;
    shape.entries.push_back(std::move(entry));
  }
  return reader.ok;
}

bool readCommandValue(ByteReader& reader, uint32_t typeCode, EffectValue& value) {
  ByteReader& r = reader;
  switch (typeCode) {
    case 0:
      value = std::monostate{};
      break;
    case 1:
      value = r.readF32();
      break;
    case 2:
      value = readVec3(r);
      break;
    case 3:
      value = r.readMatrix16();
      break;
    case 4: {
      StaticEmitRecord record;
      readStaticEmit(r, record);
      value = record;
      break;
    }
    case 5: {
      AxisMatrix v;
      v.axisAngle = readVec4(r);
      v.matrix = combineAxisAngle(v.axisAngle, r.readMatrix16());
      value = v;
      break;
    }
    case 6: {
      Vec3Matrix v;
      v.vector = readVec3(r);
      v.matrix = r.readMatrix16();
      value = v;
      break;
    }
    case 7: {
      Float3Vec3 v;
      for (float& c : v.values) c = r.readF32();
      v.vector = readVec3(r);
      value = v;
      break;
    }
    case 8: {
      Vec3List list;
      if (!readCountedList(r, list, 12, readVec3)) return false;
      value = std::move(list);
      break;
    }
    case 9:
      value = r.readU32();
      break;
    case 10: {
      UIntList list;
      if (!readCountedList(r, list, 4, [](ByteReader& in) { return in.readU32(); })) return false;
      value = std::move(list);
      break;
    }
    case 11: {
      MatrixTrack track;
      track.value = r.readF32();
      if (!readCountedList(r, track.matrices, 64, [](ByteReader& in) { return in.readMatrix16(); }))
        return false;
      value = std::move(track);
      break;
    }
    case 12: {
      Vec3Track track;
      track.value = r.readF32();
      if (!readCountedList(r, track.vectors, 12, readVec3)) return false;
      value = std::move(track);
      break;
    }
    case 13: {
      SlideFrames frames;
      frames.vector = readVec3(r);
      if (!readCountedList(r, frames.frames, 16, readFour)) return false;
      value = std::move(frames);
      break;
    }
    default:
      return false;
  }
  return r.ok;
}

bool readEffectCommand(ByteReader& reader, std::optional<EffectCommand>& slot, std::string* message) {
  slot.reset();
  const uint8_t present = reader.readU8();
  if (!reader.ok) return false;
  if (present == 0) return true;
  EffectCommand command;
  command.name = reader.readString();
  command.flags1 = reader.readU8();
  command.timeFlags = reader.readU8();
  command.startTime = reader.readF32();
  command.interval = reader.readF32();
  command.endTime = reader.readF32();
  if (!reader.ok) return false;
  const std::optional<uint32_t> type = commandValueType(command.name);
  if (!type) {
    setError(message, quotedMessage("Unknown command: ", command.name));
    return false;
  }
  if (!readCommandValue(reader, *type, command.value)) return false;
  slot = std::move(command);
  return true;
}

bool readCommandList(ByteReader& reader, std::vector<EffectCommand>& list, std::string* message) {
  const uint32_t count = reader.readU32();
  // Every slot takes at least its presence byte.
  if (!reader.hasRoom(count, 1)) return false;
  std::optional<EffectCommand> slot;
  for (uint32_t i = 0; i < count; ++i) {
    if (!readEffectCommand(reader, slot, message)) return false;
    if (slot) list.push_back(std::move(*slot));  // commands are appended as read
  }
  return reader.ok;
}

bool readEffectGlobals(ByteReader& reader, EffectGlobals& globals, std::string* message) {
  globals.lifeFrames = reader.readI32();
  const uint32_t count = reader.readU32();
  if (!reader.hasRoom(count, 4)) return false;
  for (uint32_t i = 0; i < count; ++i) {
    std::string name = reader.readString();  // a truncated name reads as "" and is refused below
    EffectValue value;
    bool read;
    if (name == "BlendScaleGraph") {
      Vec3Curve curve;
      read = readVec3Curve(reader, curve);
      value = std::move(curve);
    } else if (name == "BlendDiffuseGraph") {
      ColorCurve curve;
      read = readColorCurve(reader, curve);
      value = std::move(curve);
    } else if (name == "BSAnimation") {
      StringList list;
      read = readStringList(reader, list);
      value = std::move(list);
    } else {
      setError(message, quotedMessage("Unknown global parameter: ", name));
      return false;
    }
    if (!read) return false;
    // A repeated name replaces the value in place.
    EffectGlobalParam* existing = nullptr;
    for (EffectGlobalParam& p : globals.params)
      if (p.name == name) existing = &p;
    if (existing)
      existing->value = std::move(value);
    else
      globals.params.push_back({std::move(name), std::move(value)});
  }
  return reader.ok;
}

bool readEffectController(ByteReader& reader, EffectController& controller, std::string* message) {
  ByteReader& r = reader;
  controller.name = r.readString();
  if (!r.ok) return false;
  const std::string& name = controller.name;
  bool read = true;
  if (name == "NormalTimeLife" || name == "NormalTimeLoopLife") {
    controller.payload = std::monostate{};
  } else if (name == "StaticEmit") {
    StaticEmitRecord record;
    read = readStaticEmit(r, record);
    controller.payload = record;
  } else if (name == "LinkMode") {
    LinkLevels levels;
    for (int32_t& level : levels) level = r.readI32();
    controller.payload = levels;
  } else if (name == "BAN") {
    StringList list;
    read = readStringList(r, list);
    controller.payload = std::move(list);
  } else if (name == "ViewMode") {
    controller.payload = r.readString();
  } else if (name == "Shape") {
    ShapeController shape;
    shape.renderKind = r.readString();
    read = readEffectShape(r, shape.shape);
    controller.payload = std::move(shape);
  } else if (name == "ScaleGraph") {
    ScaleGraph graph;
    read = readScalarCurve(r, graph.curve1) && readScalarCurve(r, graph.curve2) &&
           readScalarCurve(r, graph.curve3);
    graph.value1 = r.readF32();
    graph.value2 = r.readF32();
    controller.payload = std::move(graph);
  } else if (name == "DiffuseGraph") {
    DiffuseGraph graph;
    read = readByteCurve(r, graph.alpha) && readColorCurve(r, graph.color);
    controller.payload = std::move(graph);
  } else if (name == "Program") {
    std::vector<EffectCommand> program;
    read = readCommandList(r, program, message);
    controller.payload = std::move(program);
  } else {
    setError(message, quotedMessage("Unknown controller: ", name));
    return false;
  }
  return read && r.ok;
}

bool readEffectNode(ByteReader& reader, EffectNode& node, uint32_t depth, std::string* message) {
  ByteReader& r = reader;
  if (depth > kMaxEffectDepth) {
    setError(message, "Effect tree too deep");
    return false;
  }
  node.leadWord = r.readU32();
  node.name = r.readString();
  const uint32_t controllers = r.readU32();
  if (!r.hasRoom(controllers, 4)) return false;
  for (uint32_t i = 0; i < controllers; ++i) {
    EffectController controller;
    if (!readEffectController(r, controller, message)) return false;
    node.controllers.push_back(std::move(controller));
  }
  if (!readEffectGlobals(r, node.globals, message)) return false;
  if (!readCommandList(r, node.commandList1, message) || !readCommandList(r, node.emitCommands, message) ||
      !readCommandList(r, node.commandList3, message))
    return false;
  if (!readEffectCommand(r, node.commandSlot1, message) || !readCommandList(r, node.commandList4, message))
    return false;
  node.byte1 = r.readU8();
  node.byte2 = r.readU8();
  node.word1 = r.readU32();
  node.word2 = r.readU32();
  node.word3 = r.readU32();
  node.byte3 = r.readU8();
  node.word4 = r.readU32();
  node.byte4 = r.readU8();
  if (!readEffectCommand(r, node.viewCommand, message) || !readEffectShape(r, node.shape) ||
      !readEffectCommand(r, node.renderCommand, message))
    return false;
  if (!readCommandList(r, node.commandList5, message) || !readCommandList(r, node.setupCommands, message))
    return false;
  const uint32_t children = r.readU32();
  if (!r.hasRoom(children, 4)) return false;
  // Children are appended as read: a node is far larger in memory than the 4
  // bytes a child counts for in the room check.
  for (uint32_t i = 0; i < children; ++i) {
    node.children.emplace_back();
    if (!readEffectNode(r, node.children.back(), depth + 1, message)) return false;
  }
  return r.ok;
}

LegacyEffect readLegacyEffect(Bytes bytes, std::string* error) {
  return guardAllocation<LegacyEffect>(error, [&] {
    ByteReader r(bytes);
    std::optional<std::string> signature = readSignature(r, "QKZVEFF", error);
    if (!signature) return LegacyEffect{};
    LegacyEffect effect;
    effect.version =
        std::string(trimBlanks(std::string_view(*signature).substr(std::min<size_t>(8, signature->size()))));
    if (effect.version == "0012" || effect.version == "0013") effect.scale = r.readF32();
    if (effect.version == "0013") r.skip(12);
    std::string message;
    if (!r.ok || !readEffectNode(r, effect.root, 0, &message)) {
      setError(error, message.empty() ? std::string_view("EFF truncated") : std::string_view(message));
      return LegacyEffect{};
    }
    effect.trailingBytes = r.remaining();
    effect.ok = true;
    return effect;
  });
}

}  // namespace vantrel::legacy
