// Wire bytes to a queued event: a stream of realistic server messages cut into
// frames, normalised to JSON text and queued as the socket thread does. The
// compact binary form beside the same content sent as JSON text and run through
// simdjson (parse and minify), the cost a text payload would carry.
#include <benchmark/benchmark.h>
#include <concurrentqueue/concurrentqueue.h>
#include <simdjson.h>

#include <cmath>
#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "bench/support/ratios.h"
#include "core/net/compact_payload.h"
#include "core/net/frame.h"

namespace {

using namespace vantrel::net;

// Server messages as the world sends them around a player in a busy town.
const std::vector<std::pair<uint16_t, std::string>> kMessages = {
    {0x8015,
     R"({"serverTick":120345,"entity":{"entityId":1000231,"charName":"Arwen","regionId":25000,"x":1201.25,"y":12.5,"z":-432.75,"heading":1.5707963267948966,"movement":"run","moveSpeed":{"walk":16,"run":50},"actorType":"player","codeName":"CHAR_EU_WOMAN_WARRIOR","hp":4210,"maxHp":5000,"guildName":"Dawnguard","guildId":812,"pvpState":0,"equipment":[{"slot":0,"codeName":"ITEM_EU_HELM_08","optLevel":7},{"slot":1,"codeName":"ITEM_EU_ARMOR_08","optLevel":7},{"slot":6,"codeName":"ITEM_EU_SWORD_08","optLevel":9}],"buffs":[{"skillCode":"SKILL_EU_WARRIOR_SHIELD","expiresTick":121000,"hitRate":0,"magicalDefense":12}]}})"},
    {0x8015,
     R"({"serverTick":120346,"entity":{"entityId":2000877,"regionId":25000,"x":1190,"y":12.5,"z":-420.5,"heading":3.14,"actorType":"mob","codeName":"MOB_CH_TIGERWOMAN","hp":18000,"maxHp":18000,"rarity":3}})"},
    {0x8023,
     R"({"entityId":1000231,"move":{"seq":812,"tick":120350,"fromX":1201.25,"fromY":12.5,"fromZ":-432.75,"speed":50,"destination":{"x":1250.5,"y":12.5,"z":-400},"movement":"run"}})"},
    {0x8026, R"({"entityId":2000877,"cause":"damage","hp":17250,"maxHp":18000})"},
    {0x8030,
     R"({"events":[{"attackId":99812,"attackerId":1000231,"targetId":2000877,"skillCode":"SKILL_EU_WARRIOR_SMASH","hits":[{"hitIndex":0,"damage":750,"critical":false,"blocked":false,"miss":false}],"startedTick":120351,"actionEndsTick":120360}]})"},
    {0x8024, R"({"entityId":1000231,"heading":0.785})"},
    {0x8025, R"({"entityId":1000231,"kind":"stand","value":1})"},
    {0x8016, R"({"serverTick":120360,"entityId":2000811,"cause":"out-of-range"})"},
};

// A compact encoder for the benchmark's inputs (the client never writes this form).
class CompactEncoder {
 public:
  CompactEncoder() {
    for (size_t n = 1; n <= kKeyDictionarySize; ++n) dictionary_[std::string(keyDictionaryEntry(n))] = n;
  }
  std::string encode(simdjson::dom::element e) {
    out_.assign(1, char(kCompactMarker));
    defined_.clear();
    value(e);
    return out_;
  }

 private:
  void varint(uint64_t v) {
    while (v >= 0x80) {
      out_ += char(uint8_t(v) | 0x80);
      v >>= 7;
    }
    out_ += char(uint8_t(v));
  }
  void zigzag(int64_t v) { varint(v < 0 ? uint64_t(-(v + 1)) * 2 + 1 : uint64_t(v) * 2); }
  void string(std::string_view s) {
    if (auto it = dictionary_.find(std::string(s)); it != dictionary_.end()) return varint(it->second);
    if (auto it = defined_.find(std::string(s)); it != defined_.end())
      return varint(kKeyDictionarySize + 1 + it->second);
    const size_t index = defined_.size();
    defined_[std::string(s)] = index;
    varint(0);
    varint(s.size());
    out_.append(s);
  }
  void value(simdjson::dom::element e) {
    using T = simdjson::dom::element_type;
    switch (e.type()) {
      case T::NULL_VALUE:
        out_ += char(0x00);
        break;
      case T::BOOL:
        out_ += char(bool(e) ? 0x02 : 0x01);
        break;
      case T::INT64:
      case T::UINT64: {
        const int64_t v = e.type() == T::INT64 ? int64_t(e) : int64_t(uint64_t(e));
        if (v >= 0 && v < 128) {
          out_ += char(0x80 + v);
        } else {
          out_ += char(0x03);
          zigzag(v);
        }
        break;
      }
      case T::DOUBLE: {
        const double d = double(e);
        const double scaled = std::round(d * 100);
        if (scaled / 100 == d && std::fabs(scaled) < 1e15) {
          out_ += char(0x04);
          zigzag(int64_t(scaled));
        } else {
          out_ += char(0x05);
          uint64_t bits;
          std::memcpy(&bits, &d, 8);
          for (int i = 0; i < 8; ++i) out_ += char(uint8_t(bits >> (8 * i)));
        }
        break;
      }
      case T::STRING:
        out_ += char(0x06);
        string(std::string_view(e));
        break;
      case T::ARRAY: {
        simdjson::dom::array a(e);
        out_ += char(0x07);
        varint(a.size());
        for (auto item : a) value(item);
        break;
      }
      case T::OBJECT: {
        simdjson::dom::object o(e);
        out_ += char(0x08);
        varint(o.size());
        for (auto field : o) {
          string(field.key);
          value(field.value);
        }
        break;
      }
    }
  }

  std::map<std::string, size_t> dictionary_;
  std::map<std::string, size_t> defined_;
  std::string out_;
};

struct Event {
  uint16_t code;
  uint32_t sequence;
  std::string payload;
};

// One binary WebSocket message per server message, numbered from 1.
std::vector<std::string> wireMessages(bool compact) {
  CompactEncoder encoder;
  simdjson::dom::parser parser;
  std::vector<std::string> wire;
  SequenceState server{0, 0, 1};
  for (int round = 0; round < 16; ++round) {
    for (const auto& [code, json] : kMessages) {
      std::string payload = json;
      if (compact) payload = encoder.encode(parser.parse(simdjson::padded_string(json)).value());
      std::vector<uint8_t> frame;
      writeFrame(server, code, payload, frame);
      wire.emplace_back(frame.begin(), frame.end());
    }
  }
  return wire;
}

void BM_CompactToQueuedEvent(benchmark::State& state) {
  const auto wire = wireMessages(true);
  moodycamel::ConcurrentQueue<Event> queue;
  std::mutex socketMutex;
  size_t bytes = 0;
  for (auto _ : state) {
    SequenceState client{0, 0, 1};
    for (const auto& m : wire) {
      decodeServerMessage(client, socketMutex, reinterpret_cast<const uint8_t*>(m.data()), m.size(),
                          [&](const FrameHeader& h, bool, std::string&& json) {
                            queue.enqueue(Event{h.code, h.sequence, std::move(json)});
                          });
      bytes += m.size();
    }
    Event e;
    while (queue.try_dequeue(e)) benchmark::DoNotOptimize(e.payload.data());
  }
  state.SetBytesProcessed(int64_t(bytes));
  state.SetItemsProcessed(int64_t(state.iterations() * wire.size()));
}
BENCHMARK(BM_CompactToQueuedEvent);

void BM_JsonTextThroughSimdjsonToQueuedEvent(benchmark::State& state) {
  const auto wire = wireMessages(false);
  moodycamel::ConcurrentQueue<Event> queue;
  std::mutex socketMutex;
  simdjson::dom::parser parser;
  size_t bytes = 0;
  for (auto _ : state) {
    SequenceState client{0, 0, 1};
    for (const auto& m : wire) {
      decodeServerMessage(client, socketMutex, reinterpret_cast<const uint8_t*>(m.data()), m.size(),
                          [&](const FrameHeader& h, bool, std::string&& json) {
                            simdjson::dom::element root;
                            if (parser.parse(json).get(root) != simdjson::SUCCESS) return;
                            queue.enqueue(Event{h.code, h.sequence, simdjson::minify(root)});
                          });
      bytes += m.size();
    }
    Event e;
    while (queue.try_dequeue(e)) benchmark::DoNotOptimize(e.payload.data());
  }
  state.SetBytesProcessed(int64_t(bytes));
  state.SetItemsProcessed(int64_t(state.iterations() * wire.size()));
}
BENCHMARK(BM_JsonTextThroughSimdjsonToQueuedEvent);

}  // namespace
int main(int argc, char** argv) {
  return vantrel::bench::runWithRatios(
      argc, argv, "realtime_decode",
      {{"BM_CompactToQueuedEvent", "BM_JsonTextThroughSimdjsonToQueuedEvent"}});
}
