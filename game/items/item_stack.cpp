#include "game/items/item_stack.h"

#include <charconv>
#include <cmath>

#include "core/text.h"
#include "game/data/json_read.h"
#include "game/text/formatting.h"

namespace vantrel::game {

using net::Json;

namespace {

namespace jr = json_read;

const Json* number(const Json& object, const char* key) {
  const Json* value = jr::member(object, key);
  return jr::isNumber(value) ? value : nullptr;
}
template <class Int>
Int intOr(const Json& object, const char* key, Int fallback) {
  return jr::integer<Int>(jr::member(object, key), fallback);
}
std::string textOr(const Json& object, const char* key) { return jr::text(jr::member(object, key)); }
// A count: negatives and NaN give 0, absent or not a number gives 1.
int32_t countOf(const Json& object, const char* key) {
  const Json* value = number(object, key);
  if (!value) return 1;
  const double v = value->asDouble();
  return std::isnan(v) || v < 0 ? 0 : saturatingCast<int32_t>(v);
}

std::string integerText(const Json& value) {
  if (value.type == Json::Type::Int) return std::to_string(value.intValue);
  return std::to_string(saturatingCast<int64_t>(value.asDouble()));
}

}  // namespace

void readMagicOptions(const Json* array, std::vector<MagicOption>& out) {
  if (!array || array->type != Json::Type::Array) return;
  for (const Json& element : array->arrayValue) {
    if (element.type != Json::Type::Object) continue;
    MagicOption option;
    option.id = intOr<int32_t>(element, "id", 0);
    option.name = textOr(element, "name");
    option.opcode = textOr(element, "opcode");
    option.level = intOr<int32_t>(element, "level", 0);
    const Json* value = number(element, "value");
    option.value = value ? value->asDouble() : 0;
    out.push_back(std::move(option));
  }
}

ItemStack readItemStack(const Json& object, bool requireSlot) {
  ItemStack item;
  if (object.type != Json::Type::Object) return item;
  if (const Json* slot = number(object, "slot")) {
    item.slot = saturatingCast<int32_t>(slot->asDouble());
  } else if (requireSlot) {
    return item;
  } else {
    item.slot = 0;
  }
  if (const Json* id = object.find("itemId")) {
    item.itemId = id->type == Json::Type::String ? id->stringValue : integerText(*id);
  }
  item.refItemId = intOr<uint32_t>(object, "refItemId", 0);
  item.codeName = textOr(object, "codeName");
  if (const Json* types = object.find("typeIds"); types && types->type == Json::Type::Array &&
                                                  types->arrayValue.size() >= 4) {
    std::array<uint8_t, 4> bytes{};
    for (int i = 0; i < 4; ++i) {
      const Json& t = types->arrayValue[size_t(i)];
      if (t.type == Json::Type::Int) {
        bytes[size_t(i)] = uint8_t(t.intValue);
      } else if (t.type == Json::Type::Double) {
        bytes[size_t(i)] = uint8_t(saturatingCast<int64_t>(t.doubleValue));
      }
    }
    item.typeIds = bytes;
  }
  item.quantity = countOf(object, "quantity");
  item.optLevel = intOr<int32_t>(object, "optLevel", 0);
  item.tempOptLevel = intOr<int32_t>(object, "tempOptLevel", 0);
  if (const std::string ends = textOr(object, "tempOptEndsAt"); !ends.empty()) item.tempOptEndsAt = parseIsoTime(ends);
  if (item.tempOptLevel > 0) {
    const int bonus = tempOptBonus(item.tempOptLevel, item.tempOptEndsAt, systemNowMs());
    item.optLevel = saturatingCast<int32_t>(double(item.optLevel) + bonus);
  }
  item.maxStack = intOr<int32_t>(object, "maxStack", 1);
  if (const Json* data = number(object, "data")) item.data = data->asDouble();
  if (const Json* most = number(object, "durabilityMax")) item.durabilityMax = most->asDouble();
  item.awakenedAt = textOr(object, "awakenedAt");
  item.tradeBuyerAlias = textOr(object, "tradeBuyerAlias");
  item.rentEndsAt = textOr(object, "rentEndsAt");
  if (const Json* v = number(object, "rentExtensionSeconds")) item.rentExtensionSeconds = v->asDouble();
  if (const Json* bound = object.find("bound"); bound && bound->type == Json::Type::Bool) item.bound = bound->boolValue;
  if (const Json* v = number(object, "useDurationSeconds")) item.useDurationSeconds = v->asDouble();
  if (const Json* variance = object.find("variance")) {
    if (variance->type == Json::Type::String) {
      item.variance = variance->stringValue;
    } else if (variance->isNumber()) {
      item.variance = integerText(*variance);
    }
  }
  readMagicOptions(object.find("magicOptions"), item.magicOptions);
  if (const Json* award = object.find("gachaAward"); award && award->type == Json::Type::Object) {
    GachaAward prize;
    prize.itemCode = textOr(*award, "itemCode");
    prize.quantity = countOf(*award, "quantity");
    const Json* win = award->find("win");
    prize.win = win && win->type == Json::Type::Bool && win->boolValue;
    prize.optLevel = intOr<int32_t>(*award, "optLevel", 0);
    readMagicOptions(award->find("magicOptions"), prize.magicOptions);
    if (!prize.itemCode.empty()) item.gachaAward = std::move(prize);
  }
  return item;
}

std::array<uint32_t, 12> varianceValues(const std::string& text) {
  std::array<uint32_t, 12> values{};
  uint64_t packed = 0;
  const char* end = text.data() + text.size();
  auto [stop, ec] = std::from_chars(text.data(), end, packed);
  if (text.empty() || ec != std::errc() || stop != end) return values;
  for (int i = 0; i < 12; ++i) values[size_t(i)] = uint32_t(packed >> (5 * i)) & 31;
  return values;
}

int tempOptBonus(int level, double endsAtMs, double nowMs) {
  return level > 0 && std::isfinite(endsAtMs) && endsAtMs >= 0 && endsAtMs > nowMs ? level : 0;
}

std::string itemStackKey(const ItemStack& stack) {
  if (stack.codeName.empty() || stack.maxStack < 2 || !stack.magicOptions.empty() || stack.gachaAward) return {};
  if (!stack.data) return stack.codeName;
  // A data value that is not a whole number marks a one-off item.
  const double data = *stack.data;
  if (!std::isfinite(data) || data != std::trunc(data)) return {};
  return stack.codeName + "#" + std::to_string(saturatingCast<int64_t>(data));
}

bool canStackInto(const ItemStack& from, const ItemStack& onto, unsigned quantity) {
  if (&from == &onto) return false;
  const std::string key = itemStackKey(from);
  if (key.empty() || key != itemStackKey(onto)) return false;
  const int64_t room = onto.maxStack < 1 || onto.quantity >= onto.maxStack ? 0 : int64_t(onto.maxStack) - onto.quantity;
  return room >= int64_t(quantity);
}

int itemDegree(const uint8_t* typeIds, int level) {
  if (level <= 0) return 0;
  if (typeIds && typeIds[0] == 3 && typeIds[1] == 1) return (level - 1) / 3 + 1;
  return level;
}

}  // namespace vantrel::game
