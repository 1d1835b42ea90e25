// Feeds arbitrary bytes to the RCSS parser and to inline style parsing, then
// as the style sheet of a small document whose styles are computed, laid out
// and drawn, so that the computed values (decorators, gradients, font effects,
// transforms, transitions, animations, structural selectors) are parsed too.
// fuzz-links: vantrel_rml
#include <cstdint>
#include <string>
#include <string_view>

#include "rml/context.h"
#include "rml/core.h"
#include "rml/style/property.h"
#include "rml/style/stylesheet.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace vantrel::rml;
  static Context* context = [] {
    Initialise();
    LoadFontFace("/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf", true);
    return CreateContext("fuzz", {640, 480});
  }();
  std::string_view text(reinterpret_cast<const char*>(data), size);
  StyleSheet sheet;
  sheet.parse(text, "fuzz.rcss");
  Declarations out;
  parseDeclarationBlock(text, out, "fuzz");

  std::string rml = "<rml><head><style>";
  rml.append(text);
  rml +=
      "</style></head><body><div id=\"a\" class=\"spin efade cwbob\"><p>one</p><p class=\"b\">two</p>"
      "<p>three <span>four</span></p><p id=\"x\">five</p></div><span class=\"efade\">six</span></body></rml>";
  Document* doc = context->LoadDocumentFromMemory(rml, "fuzz.rml");
  doc->Show();
  context->Update();
  context->Render();
  doc->Close();
  context->Update();
  return 0;
}
