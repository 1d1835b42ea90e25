// Shared set-up of the window framework and window manager tests: the UI
// engine with Liberation Sans, documents written to a temporary folder and
// served from it, a context, and a test window that records which of its
// operations ran.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "rml/context.h"
#include "rml/core.h"
#include "ui/src/framework/window.h"
#include "ui_fixtures.h"

namespace vantrel::ui::test {

inline constexpr const char* kWindowFontFolder = "/usr/share/fonts/truetype/liberation2/";

// A window that notes every slot the framework calls on it.
class RecordingWindow : public Window {
 public:
  RecordingWindow(WindowHost* host, WindowId id, std::string path) : Window(host, id, std::move(path)) {}
  void layout() override { calls.push_back("layout"); }
  void refresh(bool force) override {
    if (force) calls.push_back("refresh(true)");
  }
  void onShown() override { calls.push_back("onShown"); }
  void onHidden() override { calls.push_back("onHidden"); }
  void applyTexts() override { calls.push_back("applyTexts"); }
  bool placesItself() const override { return selfPlacing; }
  bool transientPlacement() const override { return transient; }
  bool action(const std::string& verb, rml::Element* element) override {
    calls.push_back("action " + verb + (element ? " element" : " none"));
    return true;
  }
  size_t count(const std::string& call) const { return size_t(std::count(calls.begin(), calls.end(), call)); }

  std::vector<std::string> calls;
  bool selfPlacing = false;
  bool transient = false;
};

class WindowEngineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    files = std::make_unique<rml::DiskFileInterface>(folder.path().string());
    rml::SetFileInterface(files.get());
    rml::Initialise();
    ASSERT_TRUE(rml::LoadFontFace(std::string(kWindowFontFolder) + "LiberationSans-Regular.ttf", true));
    ASSERT_TRUE(rml::LoadFontFace(std::string(kWindowFontFolder) + "LiberationSans-Bold.ttf"));
    context = rml::CreateContext("window-test", {800, 600});
    ASSERT_NE(context, nullptr);
    host.context = context;
  }
  void TearDown() override {
    rml::Shutdown();
    rml::SetFileInterface(nullptr);
  }
  // Writes a document below the folder; `body` goes inside <body>.
  void writeDocument(const std::string& path, const std::string& body, const std::string& style = "") {
    folder.write(path, "<rml><head><style>body { font-family: Liberation Sans; font-size: 14px; } " + style +
                           "</style></head><body>" + body + "</body></rml>");
  }

  TempDir folder;
  std::unique_ptr<rml::DiskFileInterface> files;
  rml::Context* context = nullptr;
  WindowHost host;
};

}  // namespace vantrel::ui::test
