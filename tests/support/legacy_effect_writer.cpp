#include "tests/support/legacy_effect_writer.h"

namespace vantrel::test {

namespace {

void writeSlot(LegacyBytes& b, const EfpSlot& slot) {
  if (!slot) {
    b.u8(0);
    return;
  }
  b.u8(1)
      .str(slot->name)
      .u8(slot->flags1)
      .u8(slot->timeFlags)
      .f32(slot->start)
      .f32(slot->interval)
      .f32(slot->end);
  b.raw(slot->value);
}

void writeList(LegacyBytes& b, const std::vector<EfpSlot>& list) {
  b.u32(uint32_t(list.size()));
  for (const EfpSlot& slot : list) writeSlot(b, slot);
}

void writeShape(LegacyBytes& b, const EfpShape& shape) {
  b.u32(shape.kind);
  for (uint32_t w : shape.words) b.u32(w);
  b.u32(uint32_t(shape.entries.size()));
  for (const auto& [name, values] : shape.entries) {
    b.str(name).u32(uint32_t(values.size()));
    for (const std::string& v : values) b.str(v);
  }
}

void writeMatrix(LegacyBytes& b, bool identity) {
  for (int i = 0; i < 16; ++i) b.f32(identity ? (i % 5 == 0 ? 1.0f : 0.0f) : float(i + 1));
}

EfpCommand command(uint32_t typeCode) {
  EfpCommand c;
  c.name = efpCommandOfType(typeCode);
  c.flags1 = uint8_t(typeCode);
  c.timeFlags = 1;
  c.start = 0.25f;
  c.interval = 0.5f;
  c.end = 1;
  c.value = efpCommandValue(typeCode);
  return c;
}

}  // namespace

void writeEfpNode(LegacyBytes& b, const EfpNode& node, const std::string& path) {
  b.mark(path);
  b.u32(node.leadWord).str(node.name);
  b.mark(path + ".controllerCount");
  b.u32(uint32_t(node.controllers.size()));
  for (const EfpController& c : node.controllers) b.str(c.name).raw(c.payload);
  b.i32(node.lifeFrames);
  b.mark(path + ".globalCount");
  b.u32(uint32_t(node.globals.size()));
  for (const EfpGlobal& g : node.globals) b.str(g.name).raw(g.payload);
  b.mark(path + ".list1Count");
  writeList(b, node.commandList1);
  writeList(b, node.emitCommands);
  writeList(b, node.commandList3);
  writeSlot(b, node.commandSlot1);
  writeList(b, node.commandList4);
  b.u8(node.byte1).u8(node.byte2).u32(node.word1).u32(node.word2).u32(node.word3).u8(node.byte3);
  b.u32(node.word4).u8(node.byte4);
  writeSlot(b, node.viewCommand);
  writeShape(b, node.shape);
  writeSlot(b, node.renderCommand);
  writeList(b, node.commandList5);
  writeList(b, node.setupCommands);
  b.mark(path + ".childCount");
  b.u32(node.announcedChildren ? *node.announcedChildren : uint32_t(node.children.size()));
  for (size_t i = 0; i < node.children.size(); ++i)
    writeEfpNode(b, node.children[i], path + "." + std::to_string(i));
}

LegacyBytes writeLegacyEffect(const EfpFile& file) {
  LegacyBytes b;
  b.signature(file.signature);
  const std::string version = file.signature.size() > 8 ? file.signature.substr(8) : "";
  if (version == "0012" || version == "0013") {
    b.mark("scale");
    b.f32(file.scale);
  }
  if (version == "0013") b.u32(0x13131313).u32(0x13131313).u32(0x13131313);
  writeEfpNode(b, file.root, "root");
  b.zeros(file.trailingBytes);
  return b;
}

std::string efpCommandOfType(uint32_t typeCode) {
  static const char* const kNames[] = {
      "ViewNone",        "Attraction",  "SetPosition", "SetRotationMat", "StaticEmit",
      "SetShapeRot",     "SetRotation", "SetConePos",  "SetGraphScale",  "SetGraphRandomScale",
      "SetGraphDiffuse", "SetBANRot",   "SetBANPos",   "TextureSlide"};
  return typeCode < 14 ? kNames[typeCode] : "Unknown";
}

std::vector<uint8_t> efpCommandValue(uint32_t typeCode) {
  LegacyBytes b;
  switch (typeCode) {
    case 0:
      break;
    case 1:
      b.f32(1.5f);
      break;
    case 2:
      b.f32(1).f32(2).f32(3);
      break;
    case 3:
      writeMatrix(b, false);
      break;
    case 4:
      b.u32(1).u32(2).u32(3).u32(4).f32(0.5f);
      break;
    case 5:
      b.f32(0).f32(0).f32(2).f32(90);
      writeMatrix(b, true);
      break;
    case 6:
      b.f32(1).f32(2).f32(3);
      writeMatrix(b, false);
      break;
    case 7:
      b.f32(1).f32(2).f32(3).f32(4).f32(5).f32(6);
      break;
    case 8:
      b.u32(2).f32(1).f32(2).f32(3).f32(4).f32(5).f32(6);
      break;
    case 9:
      b.u32(77);
      break;
    case 10:
      b.u32(3).u32(10).u32(20).u32(30);
      break;
    case 11:
      b.f32(0.5f).u32(1);
      writeMatrix(b, false);
      break;
    case 12:
      b.f32(0.25f).u32(1).f32(7).f32(8).f32(9);
      break;
    case 13:
      b.f32(1).f32(1).f32(1).u32(2);
      for (int i = 0; i < 8; ++i) b.f32(float(i) / 8);
      break;
  }
  return b.bytes;
}

std::vector<uint8_t> efpByteCurve(float head0, float head1,
                                  const std::vector<std::pair<float, uint8_t>>& keys) {
  LegacyBytes b;
  b.f32(head0).f32(head1).u32(uint32_t(keys.size()));
  for (const auto& [t, v] : keys) b.f32(t).u8(v);
  return b.bytes;
}

std::vector<uint8_t> efpScalarCurve(float head0, float head1,
                                    const std::vector<std::pair<float, float>>& keys) {
  LegacyBytes b;
  b.f32(head0).f32(head1).u32(uint32_t(keys.size()));
  for (const auto& [t, v] : keys) b.f32(t).f32(v);
  return b.bytes;
}

std::vector<uint8_t> efpColorCurve(float head0, float head1,
                                   const std::vector<std::pair<float, uint32_t>>& keys) {
  LegacyBytes b;
  b.f32(head0).f32(head1).u32(uint32_t(keys.size()));
  for (const auto& [t, v] : keys) b.f32(t).u32(v);
  return b.bytes;
}

std::vector<uint8_t> efpVec3Curve(float head0, float head1,
                                  const std::vector<std::pair<float, std::array<float, 3>>>& keys) {
  LegacyBytes b;
  b.f32(head0).f32(head1).u32(uint32_t(keys.size()));
  for (const auto& [t, v] : keys) b.f32(t).f32(v[0]).f32(v[1]).f32(v[2]);
  return b.bytes;
}

std::vector<uint8_t> efpStringList(const std::vector<std::string>& strings) {
  LegacyBytes b;
  b.u32(uint32_t(strings.size()));
  for (const std::string& s : strings) b.str(s);
  return b.bytes;
}

std::vector<uint8_t> efpShape(const EfpShape& shape) {
  LegacyBytes b;
  writeShape(b, shape);
  return b.bytes;
}

EfpNode efpRichNode() {
  EfpNode node;
  node.leadWord = 0x0A0B0C0D;
  node.name = "spark_emitter";
  auto join = [](std::vector<uint8_t> a, const std::vector<uint8_t>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
  };
  LegacyBytes staticEmit, link, scaleTail;
  staticEmit.u32(10).u32(20).u32(30).u32(40).f32(2.5f);
  link.i32(-1).i32(0).i32(1).i32(2);
  scaleTail.f32(0.75f).f32(1.25f);
  LegacyBytes viewMode;
  viewMode.str("ViewBillboard");
  LegacyBytes renderKind;
  renderKind.str("RenderMesh");
  EfpShape controllerShape{1, {1, 2, 3, 4, 5, 6, 7, 8}, {{"mesh", {"a.bms"}}}};
  LegacyBytes program;
  program.u32(2);
  {
    LegacyBytes slots;
    writeSlot(slots, command(1));
    writeSlot(slots, std::nullopt);
    program.raw(slots.bytes);
  }
  node.controllers = {
      {"NormalTimeLife", {}},
      {"NormalTimeLoopLife", {}},
      {"StaticEmit", staticEmit.bytes},
      {"LinkMode", link.bytes},
      {"BAN", efpStringList({"ani\\a.ban", "ani\\b.ban"})},
      {"ViewMode", viewMode.bytes},
      {"Shape", join(renderKind.bytes, efpShape(controllerShape))},
      {"ScaleGraph", join(join(join(efpScalarCurve(0, 1, {{0, 1}, {1, 2}}), efpScalarCurve(0, 1, {})),
                               efpScalarCurve(1, 0, {{0.5f, 3}})),
                          scaleTail.bytes)},
      {"DiffuseGraph", join(efpByteCurve(0, 1, {{0, 255}, {1, 0}}), efpColorCurve(0, 1, {{0, 0xFF00FF00}}))},
      {"Program", program.bytes},
  };
  node.lifeFrames = 30;
  node.globals = {
      {"BlendScaleGraph", efpVec3Curve(0, 1, {{0, {1, 1, 1}}, {1, {2, 2, 2}}})},
      {"BlendDiffuseGraph", efpColorCurve(0, 1, {{0, 0xFFFFFFFF}})},
      {"BSAnimation", efpStringList({"ani\\c.ban"})},
  };
  for (uint32_t code = 0; code < 14; ++code) node.setupCommands.push_back(command(code));
  node.setupCommands.push_back(std::nullopt);
  node.commandList1 = {command(0)};
  node.emitCommands = {command(4), std::nullopt};
  node.commandList3 = {};
  node.commandSlot1 = command(2);
  node.commandList4 = {command(9)};
  node.byte1 = 1;
  node.byte2 = 2;
  node.word1 = 3;
  node.word2 = 4;
  node.word3 = 5;
  node.byte3 = 6;
  node.word4 = 7;
  node.byte4 = 8;
  EfpCommand view;
  view.name = "ViewYBillboard";
  node.viewCommand = view;
  node.shape = {2, {9, 8, 7, 6, 5, 4, 3, 2}, {{"texture", {"fx\\spark.ddj", "fx\\glow.ddj"}}, {"mesh", {}}}};
  EfpCommand render;
  render.name = "RenderPlate";
  node.renderCommand = render;
  node.commandList5 = {command(7)};
  EfpNode child;
  child.name = "child_a";
  EfpNode second;
  second.name = "child_b";
  second.children.push_back(EfpNode{});
  node.children = {child, second};
  return node;
}

}  // namespace vantrel::test
