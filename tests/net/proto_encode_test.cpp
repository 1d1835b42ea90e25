// Optional members of the message encoders.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "core/net/json_encode.h"

namespace vantrel::net {
namespace encode_fixture {

// A record with its own encoder, as the message encoders provide them.
struct Vec3 {
  double x = 0, y = 0, z = 0;
  bool failAllocation = false;  // stands in for a document out of memory
};

JsonVal* toJsonValue(JsonDoc& doc, const Vec3& v) {
  if (v.failAllocation) return nullptr;
  JsonVal* o = doc.obj();
  if (o == nullptr) return nullptr;
  addOptional(doc, o, "x", std::optional<double>(v.x));
  addOptional(doc, o, "y", std::optional<double>(v.y));
  addOptional(doc, o, "z", std::optional<double>(v.z));
  return o;
}

}  // namespace encode_fixture

namespace {

using encode_fixture::Vec3;

std::string build(const std::function<void(JsonDoc&, JsonVal*)>& fill) {
  JsonDoc doc;
  JsonVal* root = doc.obj();
  doc.setRoot(root);
  fill(doc, root);
  return doc.write();
}

TEST(ProtoEncodeOptional, Members) {
  struct Case {
    const char* name;
    std::function<void(JsonDoc&, JsonVal*)> fill;
    const char* json;
  };
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const std::vector<Case> cases = {
      {"empty optional adds no key",
       [](JsonDoc& d, JsonVal* o) { addOptional(d, o, "hp", std::optional<double>()); }, "{}"},
      {"whole double as integer",
       [](JsonDoc& d, JsonVal* o) { addOptional(d, o, "hp", std::optional<double>(5.0)); }, "{\"hp\":5}"},
      {"fraction stays real",
       [](JsonDoc& d, JsonVal* o) { addOptional(d, o, "hp", std::optional<double>(0.25)); }, "{\"hp\":0.25}"},
      {"NaN as null", [&](JsonDoc& d, JsonVal* o) { addOptional(d, o, "hp", std::optional<double>(nan)); },
       "{\"hp\":null}"},
      {"2^53 stays real",
       [](JsonDoc& d, JsonVal* o) { addOptional(d, o, "n", std::optional<double>(9007199254740992.0)); },
       "{\"n\":9007199254740992.0}"},
      {"empty text is an empty string",
       [](JsonDoc& d, JsonVal* o) { addOptional(d, o, "s", std::optional<std::string>("")); },
       "{\"s\":\"\"}"},
      {"empty raw text is null",
       [](JsonDoc& d, JsonVal* o) { addOptionalRaw(d, o, "s", std::optional<std::string>("")); },
       "{\"s\":null}"},
      {"raw array spliced unquoted",
       [](JsonDoc& d, JsonVal* o) { addOptionalRaw(d, o, "a", std::optional<std::string>("[1,\"x\"]")); },
       "{\"a\":[1,\"x\"]}"},
      {"raw absent adds nothing", [](JsonDoc& d, JsonVal* o) { addOptionalRaw(d, o, "a", std::nullopt); },
       "{}"},
      {"same key twice, in call order",
       [](JsonDoc& d, JsonVal* o) {
         addOptional(d, o, "k", std::optional<double>(1));
         addOptional(d, o, "k", std::optional<double>(2));
       },
       "{\"k\":1,\"k\":2}"},
      {"addBool writes false",
       [](JsonDoc& d, JsonVal* o) {
         addBool(d, o, "warp", false);
         addOptional(d, o, "run", std::optional<bool>(true));
       },
       "{\"warp\":false,\"run\":true}"},
      {"record by its encoder",
       [](JsonDoc& d, JsonVal* o) {
         addOptional(d, o, "destination", std::optional<Vec3>(Vec3{1, 0, -2.5}));
       },
       "{\"destination\":{\"x\":1,\"y\":0,\"z\":-2.5}}"},
      {"record whose encoder fails is left out",
       [](JsonDoc& d, JsonVal* o) {
         Vec3 bad;
         bad.failAllocation = true;
         addOptional(d, o, "destination", std::optional<Vec3>(bad));
       },
       "{}"},
      {"list keeps one element per record",
       [](JsonDoc& d, JsonVal* o) {
         Vec3 bad;
         bad.failAllocation = true;
         addOptional(d, o, "path", std::optional<std::vector<Vec3>>(std::vector<Vec3>{{1, 2, 3}, bad}));
       },
       "{\"path\":[{\"x\":1,\"y\":2,\"z\":3},null]}"},
      {"empty list is an empty array",
       [](JsonDoc& d, JsonVal* o) {
         addOptional(d, o, "path", std::optional<std::vector<Vec3>>(std::vector<Vec3>{}));
       },
       "{\"path\":[]}"},
  };
  for (const auto& c : cases) EXPECT_EQ(build(c.fill), c.json) << c.name;
}

TEST(ProtoEncodeOptional, TargetThatIsNotAnObjectReceivesNothing) {
  JsonDoc doc;
  JsonVal* array = doc.arr();
  doc.setRoot(array);
  addOptional(doc, array, "hp", std::optional<double>(1));
  addBool(doc, array, "b", true);
  addOptional(doc, nullptr, "hp", std::optional<double>(1));
  EXPECT_EQ(doc.write(), "[]");

  // The key is copied: a temporary key buffer may go away after the call.
  JsonDoc doc2;
  JsonVal* object = doc2.obj();
  doc2.setRoot(object);
  {
    std::string key = "transient";
    addBool(doc2, object, key.c_str(), true);
    key.assign("overwritten");
  }
  EXPECT_EQ(doc2.write(), "{\"transient\":true}");
}

}  // namespace
}  // namespace vantrel::net
