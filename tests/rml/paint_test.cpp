// Paint order, transforms and decorators: what is drawn on top is what is hit,
// through stacking layers, rotations and scales; sprites and gradients reach
// the render interface with the right texture coordinates and colours.
#include <algorithm>
#include <array>
#include <optional>

#include "rml/dom/factory.h"
#include "rml_fixture.h"

namespace vantrel::rml::test {
namespace {

// "body" for the document itself, "(none)" when nothing takes the point.
std::string id(Element* e) {
  if (!e) return "(none)";
  return e->GetTagName() == "body" ? "body" : e->GetId();
}

TEST_F(RmlTest, ZIndexOrdersStackingLayersAcrossTheTree) {
  load("<rml><head><style>.sq { position: absolute; top: 0; width: 50px; height: 50px; background-color: #ff0000; }</style></head><body>"
       // A z-index inside a layer never lifts it above a higher layer.
       "<div id='p1' style='position: relative; z-index: 1'><div id='low' class='sq' style='left: 0; z-index: 100'/></div>"
       "<div id='p2' style='position: relative; z-index: 2'><div id='high' class='sq' style='left: 0'/></div>"
       // A z-index below a plain block competes with the block's later siblings.
       "<div id='wrap'><div id='deep' class='sq' style='left: 100px; z-index: 5'/></div>"
       "<div id='over' class='sq' style='left: 100px; z-index: 1'/>"
       // A negative z-index goes below the flow.
       "<div id='flow' style='margin-left: 200px; width: 50px; height: 50px'/>"
       "<div id='neg' class='sq' style='left: 200px; z-index: -1'/>"
       "</body></rml>");
  struct Case {
    Vector2f at;
    const char* expect;
  } cases[] = {{{10, 10}, "high"}, {{110, 10}, "deep"}, {{210, 10}, "flow"}};
  for (const Case& c : cases) EXPECT_EQ(id(context->GetElementAtPoint(c.at)), c.expect) << c.at.x;

  // The display list draws them in the same order.
  context->Render();
  std::string dump = context->lastDisplayList().dump();
  size_t low = dump.find("box 0,0 50x50"), high = dump.rfind("box 0,0 50x50");
  ASSERT_NE(low, std::string::npos);
  EXPECT_LT(low, high);
}

TEST_F(RmlTest, TransformedElementsAreHitWhereTheyAreDrawn) {
  Document* doc = load(
      "<rml><body>"
      "<div id='r' style='position: absolute; left: 100px; top: 100px; width: 100px; height: 20px;"
      " transform: rotate(90deg) scale(2)'><div id='inner' style='width: 10px; height: 10px'/></div>"
      "<div id='t' style='position: absolute; left: 300px; top: 0; width: 40px; height: 10px;"
      " transform: translateX(-50%) translate(0, 5px)'/>"
      "</body></rml>");
  Element* r = doc->GetElementById("r");
  // Rotated a quarter turn and doubled about its centre (150, 110): x 130..170, y 10..210.
  struct Case {
    Vector2f at;
    const char* expect;
  } cases[] = {{{150, 30}, "r"},   {{150, 200}, "r"},    {{190, 110}, "body"}, {{105, 105}, "body"},
               {{165, 25}, "inner"}, {{285, 10}, "t"}, {{335, 10}, "body"}};
  for (const Case& c : cases)
    EXPECT_EQ(id(context->GetElementAtPoint(c.at)), c.expect) << c.at.x << "," << c.at.y;

  struct Clicks : EventListener {
    void ProcessEvent(Event& e) override { targets.push_back(e.GetTargetElement()->GetId()); }
    std::vector<std::string> targets;
  } clicks;
  doc->AddEventListener("click", &clicks);
  for (Vector2f at : {Vector2f{150, 30}, Vector2f{190, 110}}) {
    context->ProcessMouseMove(int(at.x), int(at.y), 0);
    context->ProcessMouseButtonDown(0, 0);
    context->ProcessMouseButtonUp(0, 0);
  }
  // The second press lands on the body: outside the rotated box though inside its untransformed one.
  EXPECT_EQ(clicks.targets, (std::vector<std::string>{"r", ""}));
  doc->RemoveEventListener("click", &clicks);

  // The transform reaches the render interface and is reset afterwards.
  context->Render();
  ASSERT_GE(render.transforms.size(), 2u);
  const std::vector<float>& m = render.transforms.front();
  ASSERT_EQ(m.size(), 16u);
  EXPECT_NEAR(m[0], 0, 1e-5);   // a: cos 90 * 2
  EXPECT_NEAR(m[1], 2, 1e-5);   // b
  EXPECT_NEAR(m[4], -2, 1e-5);  // c
  EXPECT_TRUE(render.transforms.back().empty());
  EXPECT_EQ(r->GetAbsoluteOffset(), (Vector2f{100, 100}));  // offsets are untransformed
}

TEST_F(RmlTest, TransformOriginAndBadTransformsFollowTheSheet) {
  Document* doc = load("<rml><body><div id='a' style='position: absolute; left: 0; top: 0; width: 100px; height: 100px;"
                       " transform-origin: left top; transform: scale(0.5)'/></body></rml>");
  EXPECT_EQ(id(context->GetElementAtPoint({40, 40})), "a");
  EXPECT_EQ(id(context->GetElementAtPoint({60, 60})), "body");
  // A transform that does not parse leaves the element untransformed.
  Element* a = doc->GetElementById("a");
  a->SetProperty("transform", "spin(3)");
  context->Update();
  EXPECT_TRUE(a->style().paint.transform.empty());
  EXPECT_EQ(id(context->GetElementAtPoint({60, 60})), "a");
}

TEST_F(RmlTest, SpriteSheetAndGradientDecoratorsReachTheRenderInterface) {
  load("<rml><head><style>"
       "@spritesheet optvol { src: vantrel:skin:interface/option/opt_volume; rail: 16px 8px 32px 16px; }"
       "#t { width: 40px; height: 10px; decorator: image(rail); }"
       "#g { width: 10px; height: 10px; decorator: horizontal-gradient(#ff0000 #0000ff80); }"
       "#v { width: 10px; height: 10px; decorator: vertical-gradient(#00ff00 bogus); }"
       "</style></head><body><div id='t'/><div id='g'/><div id='v'/></body></rml>");
  context->Render();
  std::string dump = context->lastDisplayList().dump();
  EXPECT_NE(dump.find("image 0,0 40x10 vantrel:skin:interface/option/opt_volume #ffffffff sprite 16,8 32x16"),
            std::string::npos)
      << dump;
  EXPECT_NE(dump.find("hgradient 0,10 10x10 #ff0000ff #0000ff80"), std::string::npos) << dump;
  EXPECT_EQ(dump.find("gradient 0,20"), std::string::npos);  // the bad one is dropped

  ASSERT_EQ(render.loads, (std::vector<std::string>{"vantrel:skin:interface/option/opt_volume"}));
  // Texture is 64x32 in the recording interface: the sprite spans u 0.25..0.75, v 0.25..0.75.
  bool sawSprite = false, sawGradient = false;
  for (const auto& mesh : render.meshes) {
    if (mesh.vertices.size() != 4) continue;
    const Vertex& v0 = mesh.vertices[0];
    const Vertex& v2 = mesh.vertices[2];
    if (v0.texCoord.x == 0.25f && v0.texCoord.y == 0.25f && v2.texCoord.x == 0.75f && v2.texCoord.y == 0.75f)
      sawSprite = true;
    if (v0.colour[0] == 255 && v0.colour[2] == 0 && mesh.vertices[1].colour[2] == 128 &&
        mesh.vertices[1].colour[3] == 128 && mesh.vertices[1].colour[0] == 0)
      sawGradient = true;  // premultiplied end colour on the right-hand corners
  }
  EXPECT_TRUE(sawSprite);
  EXPECT_TRUE(sawGradient);
}

TEST_F(RmlTest, DrawingPathCompilesOnceAndMovesByTranslation) {
  Document* doc = load("<rml><head><style>body { font-family: Liberation Sans; font-size: 14px; }"
                       "#w { position: absolute; left: 10px; top: 20px; width: 100px; height: 40px;"
                       " background-color: #102030; overflow: hidden; }</style></head>"
                       "<body><div id='w'>Hello</div></body></rml>");
  context->Render();
  ASSERT_FALSE(render.draws.empty());
  size_t compiled = render.meshes.size();
  // The box is drawn at its position with no texture; the text with an atlas page.
  EXPECT_EQ(render.draws.front().translation, (Vector2f{10, 20}));
  EXPECT_EQ(render.draws.front().texture, 0u);
  EXPECT_GT(render.draws.back().texture, 500u);  // generated page texture
  EXPECT_GE(render.generated, 1);
  // The overflow clip became a scissor of the padding box, then was switched off.
  ASSERT_FALSE(render.scissors.empty());
  EXPECT_EQ(render.scissors.back(), (Rect{10, 20, 100, 40}));
  EXPECT_FALSE(render.scissorOn);

  // Moving the window compiles nothing new: the same geometry at a new translation.
  doc->GetElementById("w")->SetProperty("left", "50px");
  context->Update();
  render.draws.clear();
  context->Render();
  EXPECT_EQ(render.meshes.size(), compiled);
  EXPECT_EQ(render.draws.front().translation, (Vector2f{50, 20}));
  // Geometry no longer drawn is released at the end of the frame.
  doc->GetElementById("w")->SetProperty("display", "none");
  context->Update();
  context->Render();
  EXPECT_EQ(render.live, 0);
}


// Frames of an unchanged document draw the same geometry again; a changed box
// gets geometry of its own, and geometry released when its box went away is
// never drawn again when an equal box comes back.
TEST_F(RmlTest, RepeatedFramesReuseGeometryOnlyWhileTheBoxIsUnchanged) {
  Document* doc = load("<rml><head><style>div { display: block; width: 50px; height: 10px; }"
                       "#a { background-color: #ff0000; } #b { background-color: #00ff00; }"
                       "#c { background-color: #0000ff; }</style></head>"
                       "<body><div id='a'/><div id='b'/><div id='c'/></body></rml>");
  auto frame = [&] {
    render.draws.clear();
    context->Render();
    std::vector<CompiledGeometryHandle> drawn;
    for (const auto& d : render.draws) drawn.push_back(d.geometry);
    return drawn;
  };
  const std::vector<CompiledGeometryHandle> first = frame();
  ASSERT_EQ(first.size(), 3u);
  const size_t compiled = render.meshes.size();
  EXPECT_EQ(frame(), first);
  EXPECT_EQ(render.meshes.size(), compiled);

  doc->GetElementById("b")->SetProperty("background-color", "#ffff00");
  context->Update();
  const std::vector<CompiledGeometryHandle> recoloured = frame();
  ASSERT_EQ(render.meshes.size(), compiled + 1);
  ASSERT_EQ(recoloured.size(), 3u);
  EXPECT_EQ(recoloured[0], first[0]);
  EXPECT_EQ(recoloured[1], render.meshes.size());  // the new mesh
  EXPECT_EQ(recoloured[2], first[2]);
  // Premultiplied yellow.
  const Vertex& v = render.meshes.back().vertices.front();
  EXPECT_EQ((std::vector<int>{v.colour[0], v.colour[1], v.colour[2]}), (std::vector<int>{255, 255, 0}));

  // Fewer commands for a frame, then as many as before with the same boxes.
  for (const char* id : {"b", "c"}) doc->GetElementById(id)->SetProperty("display", "none");
  context->Update();
  EXPECT_EQ(frame().size(), 1u);
  for (const char* id : {"b", "c"}) doc->GetElementById(id)->RemoveProperty("display");
  context->Update();
  const std::vector<CompiledGeometryHandle> back = frame();
  ASSERT_EQ(back.size(), 3u);
  for (CompiledGeometryHandle g : back)
    EXPECT_EQ(std::count(render.releasedGeometry.begin(), render.releasedGeometry.end(), g), 0) << g;
  EXPECT_EQ(render.live, 3);
}

}  // namespace
}  // namespace vantrel::rml::test

namespace vantrel::rml::test {
namespace {

// The two quad generators: a straight colour is premultiplied once, a
// premultiplied one is taken as it is (premultiplying it again would darken
// every half-transparent custom element).
TEST(GenerateQuadColours, StraightIsPremultipliedOncePremultipliedIsKept) {
  Mesh mesh;
  GenerateQuad(mesh, {1, 2}, {10, 20}, Colour{200, 100, 50, 128}, {0.25f, 0.5f}, {0.75f, 1});
  GenerateQuad(mesh, {0, 0}, {4, 4}, ColourPremultiplied{100, 50, 25, 128});
  ASSERT_EQ(mesh.vertices.size(), 8u);
  EXPECT_EQ(mesh.indices, (std::vector<int>{0, 1, 2, 0, 2, 3, 4, 5, 6, 4, 6, 7}));
  const Vertex& straight = mesh.vertices[2];
  EXPECT_EQ(straight.position, (Vector2f{11, 22}));
  EXPECT_EQ(straight.texCoord, (Vector2f{0.75f, 1}));
  EXPECT_EQ((std::array<int, 4>{straight.colour[0], straight.colour[1], straight.colour[2], straight.colour[3]}),
            (std::array<int, 4>{100, 50, 25, 128}));
  for (int i = 4; i < 8; ++i) {
    const Vertex& v = mesh.vertices[i];
    EXPECT_EQ((std::array<int, 4>{v.colour[0], v.colour[1], v.colour[2], v.colour[3]}),
              (std::array<int, 4>{100, 50, 25, 128}));
  }
  EXPECT_EQ(mesh.vertices[1].texCoord, (Vector2f{0.75f, 0.5f}));
  EXPECT_EQ(mesh.vertices[5].texCoord, (Vector2f{1, 0}));
  EXPECT_EQ(mesh.vertices[7].position, (Vector2f{0, 4}));
}

}  // namespace
}  // namespace vantrel::rml::test

namespace vantrel::rml::test {
namespace {

// Element::Project undoes the transforms of the element and its ancestors, so
// a screen point compares with the element's untransformed offsets; a custom
// element reads the transform in force while it draws.
class TransformProbe : public Element {
 public:
  using Element::Element;
  void OnRender() override {
    Context* c = GetContext();
    seen.push_back(c ? c->GetRenderManager().GetActiveTransform() : std::nullopt);
  }
  std::vector<std::optional<Affine>> seen;
};

TEST_F(RmlTest, ProjectUndoesTransformsAndTheActiveTransformIsReadWhileDrawing) {
  static ElementInstancerGeneric<TransformProbe> probes;
  Factory::RegisterElementInstancer("probe", &probes);
  Document* doc = load(
      "<rml><body>"
      "<div id='w' style='position: absolute; left: 100px; top: 50px; width: 200px; height: 100px;"
      " transform-origin: left top; transform: translate(30px, 10px) scale(2)'>"
      "<probe id='in' style='display: block; margin-left: 20px; width: 40px; height: 40px'/></div>"
      "<probe id='flat' style='display: block; position: absolute; left: 0; top: 300px; width: 10px; height: "
      "10px'/>"
      "<div id='s' style='position: absolute; left: 400px; top: 0; width: 50px; height: 50px; transform: "
      "scale(0)'/>"
      "</body></rml>");
  // The window is drawn from (130, 60) at twice its size: the probe's top-left
  // (120, 50) shows at (170, 60), a point 5 px into it at 10 px further.
  Element* in = doc->GetElementById("in");
  ASSERT_EQ(in->GetAbsoluteOffset(), (Vector2f{120, 50}));
  Vector2f p{180, 70};
  ASSERT_TRUE(in->Project(p));
  EXPECT_NEAR(p.x, 125, 1e-4);
  EXPECT_NEAR(p.y, 55, 1e-4);
  // An untransformed element keeps the point.
  Vector2f q{3, 305};
  ASSERT_TRUE(doc->GetElementById("flat")->Project(q));
  EXPECT_EQ(q, (Vector2f{3, 305}));
  // Scaled to nothing: no inverse, the point is left alone.
  Vector2f r{410, 10};
  EXPECT_FALSE(doc->GetElementById("s")->Project(r));
  EXPECT_EQ(r, (Vector2f{410, 10}));

  context->Render();
  auto* probe = static_cast<TransformProbe*>(in);
  ASSERT_EQ(probe->seen.size(), 1u);
  ASSERT_TRUE(probe->seen[0].has_value());
  EXPECT_NEAR(probe->seen[0]->a, 2, 1e-5);
  const Vector2f origin = probe->seen[0]->apply({100, 50});  // the window origin shows at (130, 60)
  EXPECT_NEAR(origin.x, 130, 1e-4);
  EXPECT_NEAR(origin.y, 60, 1e-4);
  auto* flat = static_cast<TransformProbe*>(doc->GetElementById("flat"));
  ASSERT_EQ(flat->seen.size(), 1u);
  EXPECT_FALSE(flat->seen[0].has_value());
  // Outside playback nothing is in force.
  EXPECT_FALSE(context->GetRenderManager().GetActiveTransform().has_value());
  Factory::RegisterElementInstancer("probe", nullptr);
}

}  // namespace
}  // namespace vantrel::rml::test
