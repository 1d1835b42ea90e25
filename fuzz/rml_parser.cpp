// Feeds arbitrary bytes to the RML parser as a whole document and as inner RML,
// then styles and lays the result out.
// fuzz-links: vantrel_rml
#include <cstdint>
#include <string_view>

#include "rml/context.h"
#include "rml/core.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace vantrel::rml;
  static Context* context = [] {
    Initialise();
    LoadFontFace("/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf", true);
    return CreateContext("fuzz", {640, 480});
  }();
  std::string_view text(reinterpret_cast<const char*>(data), size);
  Document* doc = context->LoadDocumentFromMemory(text, "fuzz.rml");
  doc->Show();
  context->Update();
  if (Element* first = doc->GetFirstChild()) first->SetInnerRML(text);
  context->Update();
  context->Render();
  doc->Close();
  context->Update();
  return 0;
}
