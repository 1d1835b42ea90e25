#include "core/breadcrumbs.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using vantrel_app::crash::breadcrumbLines;
using vantrel_app::crash::crashBreadcrumbs;

// The ring is process-wide, so each case fills it with at least 200 fresh lines
// (or reads only its own tail) rather than relying on an empty start.

TEST(Breadcrumbs, KeepsTheLast200InOrder) {
  for (int i = 1; i <= 450; ++i) crashBreadcrumbs("T", std::to_string(i).c_str());
  auto lines = breadcrumbLines();
  ASSERT_EQ(lines.size(), 200u);
  EXPECT_EQ(lines.front(), "T: 251");
  EXPECT_EQ(lines.back(), "T: 450");
}

TEST(Breadcrumbs, CutsLongLinesAt191BytesOnCodePoints) {
  std::string msg(300, 'x');
  crashBreadcrumbs("Tag", msg.c_str());
  EXPECT_EQ(breadcrumbLines().back(), "Tag: " + std::string(186, 'x'));

  // "Tag: " + 185 x + a 3-byte character would end at byte 193: the character goes whole.
  std::string wide = std::string(185, 'x') + "\xE2\x82\xAC" + "y";
  crashBreadcrumbs("Tag", wide.c_str());
  EXPECT_EQ(breadcrumbLines().back(), "Tag: " + std::string(185, 'x'));
}

TEST(Breadcrumbs, NullArgumentsAreEmpty) {
  crashBreadcrumbs(nullptr, "m");
  EXPECT_EQ(breadcrumbLines().back(), ": m");
  crashBreadcrumbs("t", nullptr);
  EXPECT_EQ(breadcrumbLines().back(), "t: ");
}

}  // namespace
