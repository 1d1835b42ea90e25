// The tolerant RML parser and the DOM operations built on it.
#include "rml/dom/factory.h"
#include "rml/dom/rml_parser.h"
#include "rml_fixture.h"

namespace vantrel::rml::test {
namespace {

TEST(RmlEntities, DecodeKnownAndKeepUnknown) {
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {{"a &amp; b", "a & b"}, {"&lt;&gt;&quot;&apos;", "<>\"'"}, {"x&nbsp;y", "x\xC2\xA0y"},
               {"&#8597;", "\xE2\x86\x95"}, {"&#x41;", "A"}, {"&bogus; &", "&bogus; &"},
               {"&#0;", "\xEF\xBF\xBD"}, {"&#99999999999;", "&#99999999999;"}, {"&amp", "&amp"}};
  for (const Case& c : cases) EXPECT_EQ(decodeEntities(c.in), c.out) << c.in;
}

TEST_F(RmlTest, DocumentPartsLandWhereTheyBelong) {
  Document* doc = load("<?xml version='1.0'?><rml><head><title>Boot &amp; go</title>"
                       "<style>#a { width: 5px; }</style></head>"
                       "<body id='root' class='k'><!-- note --><div id='a' data-x=\"1\"/><br><div id='b'>t</div></body></rml>");
  EXPECT_EQ(doc->GetTitle(), "Boot & go");
  EXPECT_EQ(doc->GetId(), "root");
  EXPECT_TRUE(doc->IsClassSet("k"));
  ASSERT_NE(doc->GetElementById("a"), nullptr);
  EXPECT_EQ(doc->GetElementById("a")->GetAttribute<int>("data-x", 0), 1);
  EXPECT_EQ(doc->GetElementById("a")->GetOffsetWidth(), 5);
  EXPECT_EQ(doc->GetElementById("b")->GetParentNode(), doc);  // <br> took no children
}

TEST_F(RmlTest, MalformedMarkupIsRepairedNotBlanked) {
  struct Case {
    const char* rml;
    const char* inner;  // the repaired tree
  } cases[] = {
      {"<div id='a'><span>x</div>y", "<div id=\"a\"><span>x</span></div>y"},
      {"<div>a</span>b</div>", "<div>ab</div>"},
      {"<div>1 < 2</div>", "<div>1 &lt; 2</div>"},
      {"<div id='a'>unclosed", "<div id=\"a\">unclosed</div>"},
      {"<div a=1 b c='x>y'>t</div>", "<div a=\"1\" b=\"\" c=\"x&gt;y\">t</div>"},
      {"<div <span>z</span>", "<div><span>z</span></div>"},
      {"<!-- open", ""},
  };
  for (const Case& c : cases) {
    Document* doc = context->CreateDocument();
    doc->SetInnerRML(c.rml);
    EXPECT_EQ(doc->GetInnerRML(), c.inner) << c.rml;
  }
}

TEST_F(RmlTest, TreeOperationsAndQueries) {
  Document* doc = load("<rml><body><div class='row' id='r1' data-field='hp'><span class='v'>1</span></div>"
                       "<div class='row' id='r2' data-field='mp'/></body></rml>");
  EXPECT_EQ(doc->QuerySelectorAll("[data-field]").size(), 2u);
  EXPECT_EQ(doc->QuerySelector("[data-field=mp]")->GetId(), "r2");
  EXPECT_EQ(doc->QuerySelector(".row .v")->GetTagName(), "span");
  EXPECT_EQ(doc->GetElementsByClassName("row").size(), 2u);

  Element* r1 = doc->GetElementById("r1");
  ObserverPtr<Element> watch = doc->GetElementById("r2")->GetObserverPtr();
  auto fresh = doc->CreateElement("div");
  fresh->SetId("r0");
  doc->InsertBefore(std::move(fresh), r1);
  EXPECT_EQ(doc->GetFirstChild()->GetId(), "r0");
  auto removed = doc->RemoveChild(doc->GetElementById("r2"));
  ASSERT_TRUE(watch);
  removed.reset();
  EXPECT_FALSE(watch);  // observer reads null once the element is gone
  r1->SetInnerRML("a &lt;b&gt; <span>c</span>");
  EXPECT_EQ(r1->GetInnerRML(), "a &lt;b&gt; <span>c</span>");
  EXPECT_EQ(EncodeRml("<a href=\"x\">&</a>"), "&lt;a href=&quot;x&quot;&gt;&amp;&lt;/a&gt;");
}

TEST_F(RmlTest, LinkedSheetsLoadRelativeToTheDocument) {
  DiskFileInterface files(VANTREL_TEST_DATA);
  SetFileInterface(&files);
  Document* doc = context->LoadDocument("docs/screens/boot.rml");
  SetFileInterface(nullptr);
  ASSERT_NE(doc, nullptr);
  doc->Show(FocusFlag::None);
  context->Update();
  EXPECT_EQ(doc->GetElementById("bar")->GetOffsetWidth(), 40);   // windows/sheet.rcss through ../
  EXPECT_EQ(doc->GetElementById("bar")->GetOffsetHeight(), 6);  // common.rcss through a leading '/'
  EXPECT_EQ(context->LoadDocument("docs/none.rml"), nullptr);
}

struct Custom : Element {
  explicit Custom(const std::string& tag) : Element(tag) {}
  void OnUpdate() override { ++updates; }
  void OnResize() override { ++resizes; }
  void OnAttributeChange(const std::vector<std::string>& names) override { changed.insert(changed.end(), names.begin(), names.end()); }
  int updates = 0, resizes = 0;
  std::vector<std::string> changed;
};

TEST_F(RmlTest, CustomElementsGetTheirHooks) {
  ElementInstancerGeneric<Custom> instancer;
  Factory::RegisterElementInstancer("dynimg", &instancer);
  Document* doc = load("<rml><body><dynimg id='d' name='a' style='display:block; width: 10px; height: 4px'/></body></rml>");
  auto* d = dynamic_cast<Custom*>(doc->GetElementById("d"));
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->resizes, 1);
  EXPECT_GE(d->updates, 1);
  int updates = d->updates;
  d->SetAttribute("name", "b");
  EXPECT_EQ(d->changed.back(), "name");
  context->Update();
  EXPECT_EQ(d->updates, updates + 1);
  d->SetProperty("width", "12px");
  context->Update();
  EXPECT_EQ(d->resizes, 2);
  context->Render();
  EXPECT_NE(context->lastDisplayList().dump().find("custom <dynimg>"), std::string::npos);
}

}  // namespace
}  // namespace vantrel::rml::test
