// The window framework: the RML utilities, the element cache, the Window
// base's showing, hiding and texts, and the window host's services.
#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <functional>

#include "game/text/string_table.h"
#include "ui/src/framework/rml_utils.h"
#include "ui/src/integration/hud_format.h"
#include "window_fixture.h"

namespace vantrel::ui::test {
namespace {

std::shared_ptr<game::StringTable> framework_table(
    const std::vector<std::pair<std::string, std::string>>& texts) {
  auto table = std::make_shared<game::StringTable>();
  const std::vector<uint8_t> pack = game::encodeStringPack(texts);
  EXPECT_TRUE(table->loadBytes(pack.data(), pack.size()));
  return table;
}

TEST(RmlUtilities, TextAndNumberBuilders) {
  struct Case {
    const char* title;
    std::string got;
    std::string want;
  } cases[] = {
      {"six letters to 4", clipChars("abcdef", 4), "abc..."},
      {"four letters to 4", clipChars("abcd", 4), "abcd"},
      {"a three-byte character counts as one",
       clipChars("\xE2\x82\xAC"
                 "bcde",
                 3),
       "\xE2\x82\xAC"
       "b..."},
      {"limit 1", clipChars("abc", 1), "..."},
      {"icon 7", iconRml(7),
       "<icon iid=\"7\" style=\"position: absolute; left: 0; top: 0; width: 100%; height: 100%; display: "
       "block;\"/>"},
      {"icon -1", iconRml(uint32_t(-1)), ""},
      {"dim 0 has no dim", iconRmlDim(7, 0), "<icon iid=\"7\"/>"},
      {"dim 40", iconRmlDim(7, 40), "<icon iid=\"7\" dim=\"40\"/>"},
      {"dim of no icon", iconRmlDim(uint32_t(-1), 40), ""},
      {"dp 12", dp(12), "12.000dp"},
      {"dp 1/3", dp(1.0f / 3), "0.333dp"},
      {"snapped at 2", dpSnapped(10.3f, 2), "10.500dp"},
      {"negative snapped", dpSnapped(-0.1f, 2), "0.000dp"},
      {"two {n}", replaceN("{n} of {n}", 1000), "1,000 of 1,000"},
      {"no {n}", replaceN("plain", 5), "plain"},
      {"inserted numbers not searched", replaceN("{n}", 250), "250"},
      {"scaled rect", scaledRectStyle(2, 1)(1, 2, 3, 4),
       "left: 2.000dp; top: 4.000dp; width: 6.000dp; height: 8.000dp;"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.got, c.want) << c.title;

  using Fields = std::vector<std::string>;
  EXPECT_EQ(splitColon(":"), (Fields{"", ""}));
  EXPECT_EQ(splitColon(""), (Fields{""}));
  EXPECT_EQ(splitColon("a::b"), (Fields{"a", "", "b"}));
  EXPECT_EQ(splitColon("cf:yes:"), (Fields{"cf", "yes", ""}));

  struct Card {
    const char* code;
    unsigned amount;
  } cards[] = {{"ITEM_CUSTOM_VESK_CARD_100", 100}, {"ITEM_CUSTOM_VESK_CARD_2000", 2000},
               {"ITEM_CUSTOM_VESK_CARD_75", 0},    {"ITEM_CUSTOM_VESK_CARD_", 0},
               {"ITEM_CUSTOM_VESK_CARD_0100", 0},  {"ITEM_CUSTOM_VESK_CARD_100X", 0}};
  for (const Card& c : cards) EXPECT_EQ(veskCardAmount(c.code), c.amount) << c.code;
  EXPECT_TRUE(isSkinChangeScroll("ITEM_EVENT_CHAR_SKIN_CHANGE_SCROLL"));
  EXPECT_FALSE(isSkinChangeScroll("ITEM_EVENT_CHAR_SKIN_CHANGE_SCROLL_2"));
}

TEST(RmlUtilities, WelcomeGuideDrawsFourRingsOutermostLast) {
  const std::string rings = welcomeCoachRings(100, 50, 40, 20, 1);
  EXPECT_EQ(
      rings.find("<div class=\"abs coach-ring\" style=\"left: 95.000dp; top: 45.000dp; width: 50.000dp; "
                 "height: 30.000dp; border: 2.000dp #ffd978; border-radius: 25.000dp;\"></div>"),
      0u);
  size_t count = 0;
  for (size_t at = 0; (at = rings.find("coach-ring", at)) != std::string::npos; ++at) ++count;
  EXPECT_EQ(count, 4u);
  // The last ring grows by 8: 40 + 10 + 16 wide, border 4.
  EXPECT_NE(
      rings.rfind(
          "left: 87.000dp; top: 37.000dp; width: 66.000dp; height: 46.000dp; border: 4.000dp #ffd06e1f;"),
      std::string::npos);
}

// Numbers in style text must not follow the C library's decimal comma.
TEST(RmlUtilities, NumbersIgnoreACommaDecimalLocale) {
  TempDir locales;
  const std::string command =
      "localedef -i de_DE -f UTF-8 " + locales.file("de_DE.UTF-8") + " >/dev/null 2>&1";
  if (std::system(command.c_str()) != 0) GTEST_SKIP() << "localedef cannot build de_DE here";
  const char* previousPath = std::getenv("LOCPATH");
  const std::string saved = previousPath ? previousPath : "";
  setenv("LOCPATH", locales.path().c_str(), 1);
  const std::string before = std::setlocale(LC_ALL, nullptr);
  ASSERT_NE(std::setlocale(LC_ALL, "de_DE.UTF-8"), nullptr);
  char probe[16];
  std::snprintf(probe, sizeof probe, "%.1f", 0.5);
  EXPECT_STREQ(probe, "0,5");  // the locale is in force
  EXPECT_EQ(dp(1.0f / 3), "0.333dp");
  EXPECT_EQ(dpSnapped(10.3f, 2), "10.500dp");
  EXPECT_EQ(pxText(12.25f), "12.2px");
  EXPECT_EQ(fixed4(1.5f), "1.5000");
  std::setlocale(LC_ALL, before.c_str());
  if (previousPath)
    setenv("LOCPATH", saved.c_str(), 1);
  else
    unsetenv("LOCPATH");
}

class FitTextTest : public WindowEngineTest {};

TEST_F(FitTextTest, FitsByWholeCodePointsWithAnEllipsis) {
  const std::string text = "Guild Storage \xC3\xA9tag\xC3\xA8re";
  const float full = textWidthDp(text, 16, true, 1);
  ASSERT_GT(full, 50);
  EXPECT_EQ(fitTextToWidth(text, 16, true, full + 1, 1), text);     // fits: byte for byte
  EXPECT_EQ(fitTextToWidth(text, 16, true, 1, 1), "\xE2\x80\xA6");  // nothing fits
  const std::string cut = fitTextToWidth(text, 16, true, full * 0.6f, 1);
  ASSERT_TRUE(cut.ends_with("\xE2\x80\xA6"));
  EXPECT_LE(textWidthDp(cut, 16, true, 1), full * 0.6f);
  // One more code point would not have fitted.
  const std::string kept = cut.substr(0, cut.size() - 3);
  const std::string longer = text.substr(0, kept.size() + 1) + "\xE2\x80\xA6";
  EXPECT_GT(textWidthDp(longer, 16, true, 1), full * 0.6f);
  // At scale 2 the text is measured at 32 px and comes back in dp.
  EXPECT_NEAR(textWidthDp(text, 16, true, 2), full, 3.0f);
  EXPECT_EQ(textWidthDp("", 16, true, 1), 0);
}

// --- element cache

class ElementCacheTest : public WindowEngineTest {
 protected:
  void SetUp() override {
    WindowEngineTest::SetUp();
    writeDocument("cache.rml",
                  "<div id='owner'><div class='scroll' id='named'><div class='row'/></div>"
                  "<div class='scroll'><div class='row'/></div></div><div id='label'>old</div>",
                  ".scroll { overflow-y: auto; height: 100px; width: 100px; } .row { height: 1000px; }");
    document = context->LoadDocument("cache.rml");
    ASSERT_NE(document, nullptr);
    document->Show(rml::FocusFlag::None);
    context->Update();
    cache.bind(document);
    owner = document->GetElementById("owner");
  }
  static std::string rows(int n) {
    return "<div class='scroll' id='named'><div class='row'>" + std::to_string(n) +
           "</div></div><div class='scroll'><div class='row'/></div>";
  }
  rml::Element* scrollAt(int index) { return owner->GetElementsByClassName("scroll")[size_t(index)]; }

  rml::Document* document = nullptr;
  rml::Element* owner = nullptr;
  ElementCache cache;
};

TEST_F(ElementCacheTest, WritesOnlyWhatChanged) {
  struct Case {
    const char* title;
    std::function<void()> run;
  } cases[] = {
      {"a miss stays null after the element appears, until bind",
       [&] {
         EXPECT_EQ(cache.byId("late"), nullptr);
         cache.setRml(owner, "<div id='late'/>");
         EXPECT_EQ(cache.byId("late"), nullptr);
         cache.bind(document);
         EXPECT_NE(cache.byId("late"), nullptr);
       }},
      {"the same RML twice is written once",
       [&] {
         cache.setRml(owner, "<b>x</b>");
         owner->SetInnerRML("tampered");
         cache.setRml(owner, "<b>x</b>");
         EXPECT_EQ(owner->GetInnerRML(), "tampered");
       }},
      {"setText after setRml of the same string writes nothing",
       [&] {
         rml::Element* label = cache.byId("label");
         cache.setRml(label, "same");
         label->SetInnerRML("tampered");
         cache.setText(label, "same");
         EXPECT_EQ(label->GetInnerRML(), "tampered");
       }},
      {"a text with < is kept raw and written escaped",
       [&] {
         rml::Element* label = cache.byId("label");
         cache.contentChanged = false;
         cache.setText(label, "a<b & \"c\"");
         EXPECT_EQ(label->GetInnerRML(), "a&lt;b &amp; &quot;c&quot;");
         EXPECT_FALSE(cache.contentChanged);
         label->SetInnerRML("tampered");
         cache.setText(label, "a<b & \"c\"");
         EXPECT_EQ(label->GetInnerRML(), "tampered");
       }},
      {"a changed property moves to the end",
       [&] {
         rml::Element* label = cache.byId("label");
         cache.setProperty(label, "width", "10dp");
         cache.setProperty(label, "height", "20dp");
         cache.setProperty(label, "width", "30dp");
         EXPECT_EQ(cache.propertiesOf(label), "height=20dp;width=30dp;");
         label->SetProperty("height", "5dp");
         cache.setProperty(label, "height", "20dp");  // unchanged for the cache: not written
         EXPECT_EQ(label->GetLocalProperty("height")->number, 5);
       }},
      {"placeBox snaps at the scale",
       [&] {
         rml::Element* label = cache.byId("label");
         const float rect[4] = {10.3f, 0, 100, 20.26f};
         cache.placeBox(label, rect, 2);
         EXPECT_EQ(cache.propertiesOf(label), "left=10.500dp;top=0.000dp;width=100.000dp;height=20.500dp;");
       }},
      {"null elements are ignored",
       [&] {
         cache.setRml(nullptr, "x");
         cache.setText(nullptr, "x");
         cache.setProperty(nullptr, "left", "1dp");
         cache.placeBox(nullptr, nullptr, 1);
         cache.setVisibleById("missing", false);
         EXPECT_FALSE(cache.contentChanged);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    owner->SetInnerRML(rows(0));
    context->Update();
    cache.bind(document);
    c.run();
  }
}

TEST_F(ElementCacheTest, ScrolledListsKeepTheirPlace) {
  struct Case {
    const char* title;
    bool named;       // the list has an id
    bool dropScroll;  // the window asked for a rebuild from the top
    float expectTop;
  } cases[] = {
      {"found again by id", true, false, 300},
      {"found again by index", false, false, 300},
      {"dropScroll starts at the top", true, true, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    owner->SetInnerRML(rows(0));
    context->Update();
    cache.bind(document);
    const int index = c.named ? 0 : 1;
    scrollAt(index)->SetScrollTop(300);
    cache.dropScroll = c.dropScroll;
    cache.setRml(owner, rows(1));
    context->Update();
    EXPECT_EQ(scrollAt(index)->GetScrollTop(), 0);  // new content
    EXPECT_EQ(cache.restoreScroll(), !c.dropScroll);
    EXPECT_EQ(scrollAt(index)->GetScrollTop(), c.expectTop);
    EXPECT_FALSE(cache.dropScroll);  // served one rebuilt frame
    EXPECT_TRUE(cache.savedScroll.empty());
  }

  // The flag stays while no rebuild used it.
  cache.dropScroll = true;
  cache.restoreScroll();
  EXPECT_TRUE(cache.dropScroll);
  cache.dropScroll = false;

  // Offsets of 0 are not saved; top 0 with left 5 restores only the left.
  owner->SetInnerRML(rows(0));
  context->Update();
  cache.bind(document);
  cache.setRml(owner, rows(2));
  EXPECT_TRUE(cache.savedScroll.empty());
  cache.savedScroll.push_back({owner->GetObserverPtr(), "inamed", 0, 5});
  context->Update();
  scrollAt(0)->SetScrollTop(40);
  cache.restoreScroll();
  EXPECT_EQ(scrollAt(0)->GetScrollTop(), 40);  // top left alone
}

TEST_F(ElementCacheTest, DestroyedElementsCountAsUnknown) {
  // A destroyed owner is skipped at restore.
  owner->SetInnerRML("<div id='inner'>" + rows(0) + "</div>");
  context->Update();
  cache.bind(document);
  rml::Element* inner = cache.byId("inner");
  inner->GetElementsByClassName("scroll")[0]->SetScrollTop(200);
  cache.setRml(inner, rows(1));
  ASSERT_EQ(cache.savedScroll.size(), 1u);
  owner->SetInnerRML("<div id='inner'>x</div>");  // destroys the owner
  EXPECT_FALSE(cache.restoreScroll());

  // An element made later (possibly at the same address) is written afresh,
  // and its id is looked up again.
  cache.bind(document);
  rml::Element* first = cache.byId("inner");
  cache.setText(first, "text");
  cache.setProperty(first, "width", "10dp");
  owner->SetInnerRML("<div id='inner'/>");
  rml::Element* second = cache.byId("inner");
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(second, owner->GetElementById("inner"));
  cache.setText(second, "text");
  EXPECT_EQ(second->GetInnerRML(), "text");
  EXPECT_EQ(cache.propertiesOf(second), "");
  cache.setProperty(second, "width", "10dp");
  EXPECT_EQ(second->GetLocalProperty("width")->number, 10);
}

// --- Window base

class WindowBaseTest : public WindowEngineTest {
 protected:
  void SetUp() override {
    WindowEngineTest::SetUp();
    writeDocument("windows/base.rml",
                  "<div id='a' data-i18n='known'>file text</div><p data-i18n='missing'>file text</p>");
    writeDocument("windows/plain.rml", "<div id='x'/>");
  }
};

TEST_F(WindowBaseTest, ShowHideAndTexts) {
  struct Case {
    const char* title;
    std::function<void(RecordingWindow&)> run;
  } cases[] = {
      {"show without a document opens nothing",
       [&](RecordingWindow& w) {
         w.show();
         EXPECT_FALSE(w.open);
         EXPECT_TRUE(w.calls.empty());
       }},
      {"show runs layout, the forced refresh and onShown in order; a second show changes nothing",
       [&](RecordingWindow& w) {
         ASSERT_TRUE(w.ensureLoaded());
         w.calls.clear();
         w.dirty = false;
         w.show();
         EXPECT_TRUE(w.open);
         EXPECT_TRUE(w.dirty);
         EXPECT_TRUE(w.document->IsShown());
         EXPECT_EQ(w.calls, (std::vector<std::string>{"layout", "refresh(true)", "onShown"}));
         w.show();
         EXPECT_EQ(w.count("onShown"), 1u);
         EXPECT_EQ(w.count("refresh(true)"), 1u);
       }},
      {"hide of a closed window calls no onHidden",
       [&](RecordingWindow& w) {
         ASSERT_TRUE(w.ensureLoaded());
         w.hide();
         EXPECT_EQ(w.count("onHidden"), 0u);
         w.show();
         w.hide();
         EXPECT_EQ(w.count("onHidden"), 1u);
         EXPECT_FALSE(w.document->IsShown());
       }},
      {"a missing key empties the element; the texts end dirty",
       [&](RecordingWindow& w) {
         ASSERT_TRUE(w.ensureLoaded());
         EXPECT_EQ(w.document->GetElementById("a")->GetInnerRML(), "Known &amp; translated");
         EXPECT_EQ(w.document->QuerySelector("p")->GetInnerRML(), "");
         EXPECT_EQ(w.count("applyTexts"), 1u);
         // Applying again writes again even though the texts are the same.
         w.document->GetElementById("a")->SetInnerRML("tampered");
         w.dirty = false;
         w.applyI18n();
         EXPECT_EQ(w.document->GetElementById("a")->GetInnerRML(), "Known &amp; translated");
         EXPECT_TRUE(w.dirty);
       }},
      {"the null element of an action is no element",
       [&](RecordingWindow& w) {
         Window& base = w;
         EXPECT_TRUE(base.action("close", nullptr));
         EXPECT_EQ(w.calls.back(), "action close none");
       }},
  };
  const auto strings = framework_table({{"known", "Known & translated"}});
  host.strings = strings.get();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    const bool withDocument = std::string(c.title).find("without a document") == std::string::npos;
    RecordingWindow w(&host, WindowId::Bag, withDocument ? "windows/base.rml" : "windows/none.rml");
    if (!withDocument) EXPECT_FALSE(w.ensureLoaded());
    c.run(w);
  }

  // Without a table every [data-i18n] element is empty; dirty is set even
  // without any [data-i18n] element.
  host.strings = nullptr;
  RecordingWindow bare(&host, WindowId::Bag, "windows/base.rml");
  ASSERT_TRUE(bare.ensureLoaded());
  EXPECT_EQ(bare.document->GetElementById("a")->GetInnerRML(), "");
  RecordingWindow plain(&host, WindowId::Quests, "windows/plain.rml");
  ASSERT_TRUE(plain.ensureLoaded());
  plain.dirty = false;
  plain.applyI18n();
  EXPECT_TRUE(plain.dirty);

  // Two windows naming one path get two documents.
  RecordingWindow twin(&host, WindowId::Quests, "windows/base.rml");
  ASSERT_TRUE(twin.ensureLoaded());
  EXPECT_NE(twin.document, bare.document);
}

TEST_F(WindowBaseTest, SheetTitleIsFittedToTheSheet) {
  writeDocument("windows/gsheet.rml", "<div id='frame'/><div id='sheet'/><div id='gtitle'/>");
  const auto strings =
      framework_table({{"sheet.title", "A title far too long for a narrow sheet of this size"}});
  host.strings = strings.get();
  host.metrics.scale = 1;
  host.metrics.width = 400;  // a phone: the sheet takes 560 capped by the room
  host.metrics.height = 400;
  host.metrics.safeWidth = 400;
  host.metrics.safeHeight = 400;
  struct Sheet : SheetWindow {
    using SheetWindow::SheetWindow;
  } sheet(&host, WindowId::Quests, "windows/gsheet.rml");
  sheet.titleKey = "sheet.title";
  ASSERT_TRUE(sheet.ensureLoaded());
  sheet.show();
  EXPECT_EQ(sheet.sheetRect.w, 384);  // 400 less 8 dp at each side
  const std::string title = sheet.document->GetElementById("gtitle")->GetInnerRML();
  EXPECT_TRUE(title.ends_with("\xE2\x80\xA6"));
  EXPECT_LE(textWidthDp(title, 16, true, 1), 384 - 156);
  EXPECT_EQ(sheet.cache.propertiesOf(sheet.document->GetElementById("frame")),
            "left=8.000dp;top=30.000dp;width=384.000dp;height=340.000dp;");
  EXPECT_TRUE(sheet.coversScene());
  host.metrics.desktop = true;
  EXPECT_FALSE(sheet.coversScene());
}

}  // namespace
}  // namespace vantrel::ui::test
