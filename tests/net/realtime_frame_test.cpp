// Message code names and realtime frames: writing, cutting, checking, numbering.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/net/frame.h"
#include "core/net/message_codes.h"

namespace vantrel::net {
namespace {

TEST(RealtimeMessageCodes, NamesByCode) {
  struct Case {
    uint16_t code;
    const char* name;
  };
  for (const Case& c :
       {Case{0x0001, "ClientHello"}, Case{0xFFFF, "Error"}, Case{0x70EA, "EventGuideUpdateIntent"},
        Case{0xB0EA, "EventGuideChanged"}, Case{0x0020, "MoveIntent"}, Case{0x8020, "MoveAccepted"},
        Case{0x00F0, "Ping"}, Case{0x80F0, "Pong"}, Case{0x8FF0, "HandoffRequired"}, Case{0x0000, ""},
        Case{0x0002, ""}, Case{0x8000, ""}, Case{0xFFFE, ""}}) {
    EXPECT_EQ(opcodeName(c.code), c.name) << std::hex << c.code;
  }
}

TEST(RealtimeMessageCodes, TableShape) {
  const auto table = opcodeTable();
  ASSERT_EQ(table.size(), 283u);
  size_t client = 0;
  for (const auto& e : table) client += e.code < 0x8000;
  EXPECT_EQ(client, 153u);
  EXPECT_EQ(table.size() - client, 130u);
}

std::vector<uint8_t> frame(uint16_t code, uint32_t seq, uint32_t session, std::string_view payload) {
  std::vector<uint8_t> out;
  auto put = [&](uint32_t v, int n) {
    for (int i = 0; i < n; ++i) out.push_back(uint8_t(v >> (8 * i)));
  };
  put(code, 2);
  put(seq, 4);
  put(session, 4);
  put(uint32_t(payload.size()), 4);
  out.insert(out.end(), payload.begin(), payload.end());
  return out;
}

std::vector<uint8_t> join(std::initializer_list<std::vector<uint8_t>> parts) {
  std::vector<uint8_t> out;
  for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

TEST(RealtimeFrame, WriteHeaderAndNumbering) {
  SequenceState state{0, 0, 7};
  std::vector<uint8_t> out;
  ASSERT_EQ(writeFrame(state, 0x0001, "{}", out), FrameStatus::Ok);
  EXPECT_EQ(out, frame(0x0001, 1, 7, "{}"));
  ASSERT_EQ(writeFrame(state, 0x00F0, "", out), FrameStatus::Ok);
  EXPECT_EQ(out, frame(0x00F0, 2, 7, ""));
  EXPECT_EQ(state.outbound, 2u);

  EXPECT_EQ(writeFrame(state, 0x0040, std::string(0x10000, 'x'), out), FrameStatus::Ok);
  EXPECT_EQ(out.size(), 14u + 0x10000);
  EXPECT_EQ(writeFrame(state, 0x0040, std::string(0x10001, 'x'), out), FrameStatus::PayloadTooLarge);
  EXPECT_EQ(state.outbound, 3u);
}

TEST(RealtimeFrame, FrameLengthStatuses) {
  const auto f = frame(0x8010, 1, 1, "{}");
  EXPECT_EQ(frameLength(f.data(), f.size(), 0).status, FrameStatus::Ok);
  EXPECT_EQ(frameLength(f.data(), f.size(), 0).total, 16u);
  EXPECT_EQ(frameLength(f.data(), 13, 0).status, FrameStatus::Truncated);
  EXPECT_EQ(frameLength(f.data(), 15, 0).status, FrameStatus::BadLength);
  EXPECT_EQ(frameLength(f.data(), f.size(), 16).status, FrameStatus::Truncated);

  auto big = frame(0x8010, 1, 1, std::string(0x10000, ' '));
  EXPECT_EQ(frameLength(big.data(), big.size(), 0).status, FrameStatus::Ok);
  auto huge = frame(0x8010, 1, 1, "");
  huge[10] = 0x01;
  huge[11] = 0x00;
  huge[12] = 0x01;  // 65,537
  huge.resize(14 + 0x10001);
  EXPECT_EQ(frameLength(huge.data(), huge.size(), 0).status, FrameStatus::BadLength);
}

TEST(RealtimeFrame, ReadFrameOrderAndRestart) {
  SequenceState s{0, 0, 3};
  for (uint32_t seq = 1; seq <= 5; ++seq) {
    auto f = frame(0x8030, seq, 3, "{}");
    ASSERT_EQ(readFrame(s, f.data(), f.size()).status, FrameStatus::Ok);
  }
  auto gap = frame(0x8030, 7, 3, "");
  EXPECT_EQ(readFrame(s, gap.data(), gap.size()).status, FrameStatus::OutOfOrder);
  auto otherSession = frame(0x8030, 6, 2, "");
  EXPECT_EQ(readFrame(s, otherSession.data(), otherSession.size()).status, FrameStatus::OutOfOrder);
  EXPECT_EQ(s.inbound, 5u);

  auto hello = frame(0x8001, 1, 3, "{}");
  auto r = readFrame(s, hello.data(), hello.size());
  EXPECT_EQ(r.status, FrameStatus::Ok);
  EXPECT_TRUE(r.sequenceRestarted);
  auto next = frame(0x8030, 2, 3, "");
  r = readFrame(s, next.data(), next.size());
  EXPECT_EQ(r.status, FrameStatus::Ok);
  EXPECT_FALSE(r.sequenceRestarted);

  // The first ServerHello of a connection is no restart.
  SequenceState fresh{0, 0, 3};
  EXPECT_FALSE(readFrame(fresh, hello.data(), hello.size()).sequenceRestarted);
  auto extra = hello;
  extra.push_back(0);
  EXPECT_EQ(readFrame(fresh, extra.data(), extra.size()).status, FrameStatus::BadLength);
}

struct Delivered {
  uint16_t code;
  uint32_t seq;
  bool restarted;
  std::string json;
};

struct MessageCase {
  const char* name;
  std::vector<uint8_t> message;
  bool ok;
  std::vector<std::string> texts;  // JSON texts delivered, in order
};

TEST(RealtimeFrame, DecodeServerMessage) {
  const std::string packedVitals = std::string("\x01\x1B", 2) + std::string("\x07\0\0\0d\0\0\0x\0\0\0", 12);
  const std::string compactZero("\x02\x80", 2);
  const std::vector<MessageCase> cases = {
      {"two frames",
       join({frame(0x8001, 1, 1, "{\"a\":1}"), frame(0x8030, 2, 1, "[]")}),
       true,
       {"{\"a\":1}", "[]"}},
      {"two frames and a trailing byte",
       join({frame(0x8001, 1, 1, "{}"), frame(0x8030, 2, 1, "[]"), {0x00}}),
       false,
       {}},
      {"empty message", {}, false, {}},
      {"empty payload", frame(0x8030, 1, 1, ""), true, {""}},
      {"second frame out of order",
       join({frame(0x8001, 1, 1, "{}"), frame(0x8030, 3, 1, "[]")}),
       false,
       {"{}"}},
      {"session of an earlier connection", frame(0x8030, 1, 0, "{}"), false, {}},
      {"packed vitals",
       frame(0x8026, 1, 1, packedVitals),
       true,
       {"{\"entityId\":7,\"cause\":\"damage\",\"hp\":100,\"maxHp\":120}"}},
      {"compact under EntityMove", frame(0x8023, 1, 1, compactZero), true, {"0"}},
      {"marker 1 under another code is text", frame(0x8030, 1, 1, "\x01x"), true, {"\x01x"}},
      {"bad compact payload",
       join({frame(0x8030, 1, 1, "{}"), frame(0x8030, 2, 1, "\x02\x09")}),
       false,
       {"{}"}},
      {"bad packed move", frame(0x8023, 1, 1, "\x01\x00"), false, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SequenceState state{0, 0, 1};
    std::mutex mutex;
    std::vector<std::string> texts;
    const bool ok = decodeServerMessage(
        state, mutex, c.message.data(), c.message.size(),
        [&](const FrameHeader&, bool, std::string&& json) { texts.push_back(std::move(json)); });
    EXPECT_EQ(ok, c.ok);
    EXPECT_EQ(texts, c.texts);
  }
}

}  // namespace
}  // namespace vantrel::net
