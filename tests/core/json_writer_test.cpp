#include "core/json_writer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "core/json.h"

namespace {

using vantrel::net::appendJsonString;
using vantrel::net::Json;
using vantrel::net::JsonDoc;
using vantrel::net::JsonKind;
using vantrel::net::JsonVal;
using vantrel::net::JsonWriter;

const double kWriterNaN = std::numeric_limits<double>::quiet_NaN();
const std::string kFffd = "\xEF\xBF\xBD";

std::string jsonQuoted(std::string_view text) {
  std::string out;
  appendJsonString(out, text);
  return out;
}

TEST(JsonWriterString, EscapesOnlyWhatJsonRequires) {
  struct Case {
    std::string text;
    std::string json;
  } cases[] = {
      {"plain", "\"plain\""},
      {"", "\"\""},
      {"a\"b\\c", R"("a\"b\\c")"},
      {"/path/", "\"/path/\""},  // "/" verbatim
      {"\b\f\n\r\t", R"("\b\f\n\r\t")"},
      {std::string("\0\x01\x1f", 3), R"("\u0000\u0001\u001f")"},
      {"\x7f", "\"\x7f\""},
      {"\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80", "\"\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80\""},  // non-ASCII verbatim
      {"\xE2\x80\xA8", "\"\xE2\x80\xA8\""},  // U+2028 verbatim
  };
  for (const auto& c : cases) {
    EXPECT_EQ(jsonQuoted(c.text), c.json) << c.text;
    // Whatever is written reads back as the same bytes.
    const auto back = Json::parse(c.json);
    ASSERT_TRUE(back) << c.json;
    EXPECT_EQ(back->stringValue, c.text);
  }
}

TEST(JsonWriterString, InvalidUtf8GivesOneReplacementPerBadSequence) {
  struct Case {
    const char* what;
    std::string text;
    std::string json;
  } cases[] = {
      {"stray byte", "a\xFF" "b", "\"a" + kFffd + "b\""},
      {"lone continuation", "\x80", "\"" + kFffd + "\""},
      {"cut 3-byte sequence", "\xE2\x82", "\"" + kFffd + "\""},
      {"cut sequence before ASCII", "\xE2\x82z", "\"" + kFffd + "z\""},
      {"cut 4-byte at end", "x\xF0\x9F\x98", "\"x" + kFffd + "\""},
      {"overlong slash", "\xC0\xAF", "\"" + kFffd + kFffd + "\""},
      {"overlong 3-byte", "\xE0\x80\x80", "\"" + kFffd + kFffd + kFffd + "\""},
      {"surrogate", "\xED\xA0\x80", "\"" + kFffd + kFffd + kFffd + "\""},
      {"above U+10FFFF", "\xF4\x90\x80\x80", "\"" + kFffd + kFffd + kFffd + kFffd + "\""},
      {"F5 lead", "\xF5", "\"" + kFffd + "\""},
      {"bad then quote escaped", "\xFF\"", "\"" + kFffd + "\\\"\""},
      {"largest code point", "\xF4\x8F\xBF\xBF", "\"\xF4\x8F\xBF\xBF\""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(jsonQuoted(c.text), c.json) << c.what;
    EXPECT_TRUE(Json::parse(c.json)) << c.what;
  }
}

TEST(JsonWriterStream, PlacesCommasAndColons) {
  std::string out = "prefix:";  // the writer appends
  JsonWriter w(out);
  w.beginObject();
  w.key("a").beginArray().sint(1).beginObject().key("b").beginArray().endArray().endObject();
  w.beginObject().endObject().null().endArray();
  w.key("c").beginObject().endObject();
  w.key("u").uint(UINT64_MAX);
  w.key("r").real(3.0);
  w.key("n").number(3.0);
  w.key("raw").raw(R"([1,{"x":2}])");
  w.key("empty raw").raw("");
  w.key("f").boolean(false);
  w.endObject();
  EXPECT_EQ(out,
            R"(prefix:{"a":[1,{"b":[]},{},null],"c":{},"u":18446744073709551615,"r":3.0,"n":3,)"
            R"("raw":[1,{"x":2}],"empty raw":null,"f":false})");
  EXPECT_TRUE(Json::parse(std::string_view(out).substr(7)));
}

TEST(JsonWriterStream, WritesTheHelloAndPingTexts) {
  std::string hello;
  JsonWriter w(hello);
  w.beginObject();
  w.key("protocolMajor").sint(1).key("protocolMinor").sint(100);
  w.key("clientBuild").str("native-dev").key("accessToken").str("");
  w.key("channelId").sint(3);
  for (const char* flag : {"uniqueTracker", "characterSettings", "pharaohTombRules", "transferCarry", "stateDelta",
                           "spawnModel"}) {
    w.key(flag).boolean(true);
  }
  w.endObject();
  EXPECT_EQ(hello,
            R"({"protocolMajor":1,"protocolMinor":100,"clientBuild":"native-dev","accessToken":"","channelId":3,)"
            R"("uniqueTracker":true,"characterSettings":true,"pharaohTombRules":true,"transferCarry":true,)"
            R"("stateDelta":true,"spawnModel":true})");

  std::string ping;
  JsonWriter(ping).beginObject().key("clientTime").sint(123456789).key("suspended").boolean(true).endObject();
  EXPECT_EQ(ping, R"({"clientTime":123456789,"suspended":true})");
}

TEST(JsonWriterStream, SplicesAJsonValue) {
  const auto body = Json::parse(R"({"k":[1,2.5,"s"],"k":null})");
  ASSERT_TRUE(body);
  std::string out;
  JsonWriter w(out);
  w.beginArray().sint(0);
  vantrel::net::writeJson(w, *body);
  w.str("end").endArray();
  EXPECT_EQ(out, R"([0,{"k":[1,2.5,"s"],"k":null},"end"])");
}

// The optional-member pattern of the encoders: members added in call order,
// absent when empty, raw text spliced, duplicates kept.
TEST(JsonDocument, BuildsObjectsInCallOrder) {
  JsonDoc doc;
  JsonVal* root = doc.obj();
  doc.setRoot(root);
  EXPECT_TRUE(doc.obj_add(root, "five", doc.number(5.0)));
  EXPECT_TRUE(doc.obj_add(root, "quarter", doc.number(0.25)));
  EXPECT_TRUE(doc.obj_add(root, "nan", doc.number(kWriterNaN)));
  EXPECT_TRUE(doc.obj_add(root, "emptyText", doc.str("")));
  EXPECT_TRUE(doc.obj_add(root, "emptyRaw", doc.raw("")));
  EXPECT_TRUE(doc.obj_add(root, "slots", doc.raw(R"([{"slot":1},{"slot":2}])")));
  EXPECT_TRUE(doc.obj_add(root, "flag", doc.boolean(false)));
  EXPECT_TRUE(doc.obj_add(root, "flag", doc.boolean(true)));
  JsonVal* list = doc.arr();
  EXPECT_TRUE(doc.arr_append(list, doc.sint(-1)));
  EXPECT_TRUE(doc.arr_append(list, doc.uint(UINT64_MAX)));
  EXPECT_TRUE(doc.arr_append(list, doc.real(2.0)));
  EXPECT_TRUE(doc.arr_append(list, doc.null()));
  EXPECT_TRUE(doc.arr_append(list, doc.str(std::string("\0z", 2))));
  EXPECT_TRUE(doc.obj_add(root, "list", list));
  EXPECT_EQ(root->size(), 9u);
  EXPECT_EQ(list->size(), 5u);
  EXPECT_EQ(doc.write(),
            R"({"five":5,"quarter":0.25,"nan":null,"emptyText":"","emptyRaw":null,)"
            R"("slots":[{"slot":1},{"slot":2}],"flag":false,"flag":true,)"
            R"("list":[-1,18446744073709551615,2.0,null,"\u0000z"]})");
}

TEST(JsonDocument, RefusesBadLinksAndStaysUsable) {
  JsonDoc doc;
  JsonVal* root = doc.obj();
  JsonVal* list = doc.arr();
  JsonVal* one = doc.sint(1);
  doc.setRoot(root);
  EXPECT_FALSE(doc.obj_add(list, "k", one));     // not an object
  EXPECT_FALSE(doc.arr_append(root, one));       // not an array
  EXPECT_FALSE(doc.obj_add(root, "k", nullptr)); // failed creation
  EXPECT_FALSE(doc.obj_add(nullptr, "k", one));
  EXPECT_FALSE(doc.obj_add(root, "self", root));
  EXPECT_FALSE(doc.arr_append(list, list));
  EXPECT_TRUE(doc.arr_append(list, one));
  EXPECT_FALSE(doc.obj_add(root, "again", one));  // already in the list
  EXPECT_TRUE(doc.obj_add(root, "list", list));
  EXPECT_EQ(doc.write(), R"({"list":[1]})");
  EXPECT_EQ(JsonDoc().write(), "null");  // no root
}

TEST(JsonDocument, CopiesKeysAndTextsIntoTheDocument) {
  JsonDoc doc;
  JsonVal* root = doc.obj();
  doc.setRoot(root);
  std::string key = "name";
  std::string text = "value";
  doc.obj_add(root, key, doc.str(text));
  key.assign("XXXX");
  text.assign("YYYYY");
  // Enough values to need several arena blocks.
  JsonVal* list = doc.arr();
  for (int i = 0; i < 20000; ++i) doc.arr_append(list, doc.str(std::to_string(i)));
  doc.obj_add(root, "list", list);
  JsonDoc moved = std::move(doc);
  const auto back = Json::parse(moved.write());
  ASSERT_TRUE(back);
  EXPECT_EQ(back->find("name")->stringValue, "value");
  const auto& items = back->find("list")->arrayValue;
  ASSERT_EQ(items.size(), 20000u);
  EXPECT_EQ(items[0].stringValue, "0");
  EXPECT_EQ(items[19999].stringValue, "19999");
}

TEST(JsonDocument, WritesDeepNestingWithoutRecursion) {
  JsonDoc doc;
  JsonVal* top = doc.arr();
  JsonVal* inner = top;
  const size_t depth = 200000;
  for (size_t i = 1; i < depth; ++i) {
    JsonVal* next = doc.arr();
    doc.arr_append(inner, next);
    inner = next;
  }
  doc.arr_append(inner, doc.obj());
  doc.setRoot(top);
  EXPECT_EQ(doc.write(), std::string(depth, '[') + "{}" + std::string(depth, ']'));
  EXPECT_EQ(top->kind(), JsonKind::Arr);
}

}  // namespace
