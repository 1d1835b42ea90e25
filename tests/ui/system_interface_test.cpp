// The UI system interface: clock, log lines and the clipboard hooks.
#include "ui/src/integration/system_interface.h"

#include <gtest/gtest.h>

namespace vantrel::ui::test {
namespace {

TEST(SystemInterfaceTest, ClipboardGoesThroughTheHooksWithTheStoredTextAsFallback) {
  SystemInterfaceImpl system;
  std::string written, text;
  bool readable = true;
  setUiClipboardHooks({[&](std::string& out) {
                         if (!readable) return false;
                         out = "from the clipboard";
                         return true;
                       },
                       [&](const std::string& t) { written = t; }});
  system.SetClipboardText("copied");
  EXPECT_EQ(written, "copied");
  system.GetClipboardText(text);
  EXPECT_EQ(text, "from the clipboard");
  readable = false;  // the clipboard holds no text, or cannot be opened
  system.GetClipboardText(text);
  EXPECT_EQ(text, "copied");
  setUiClipboardHooks({});
  system.SetClipboardText("kept");
  system.GetClipboardText(text);
  EXPECT_EQ(text, "kept");
}

TEST(SystemInterfaceTest, LogLinesAreWrittenUnchanged) {
  SystemInterfaceImpl system;
  testing::internal::CaptureStderr();
  EXPECT_TRUE(system.LogMessage(rml::LogType::Warning, "100% of %s and %d"));
  EXPECT_TRUE(system.LogMessage(rml::LogType::Debug, "debug too"));
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("[VantrelUI] 100% of %s and %d\n"), std::string::npos);
  EXPECT_NE(err.find("[VantrelUI] debug too\n"), std::string::npos);
}

TEST(SystemInterfaceTest, ElapsedTimeStartsAtTheFirstCall) {
  SystemInterfaceImpl system;
  const double first = system.GetElapsedTime();
  EXPECT_GE(first, 0.0);
  EXPECT_LT(first, 0.5);
  EXPECT_GE(system.GetElapsedTime(), first);
}

}  // namespace
}  // namespace vantrel::ui::test
