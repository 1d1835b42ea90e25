#include "core/net/transport_url.h"

#include <gtest/gtest.h>

namespace {

using namespace vantrel::net;

TEST(TransportUrl, SplitsAddressesAndRefusesWhatAnotherParserWouldReadDifferently) {
  struct Case {
    const char* url;
    bool ok;
    const char* scheme;
    const char* host;
    uint16_t port;
    const char* target;
  } cases[] = {
      {"wss://Game.Example:8443/ws?t=1#frag", true, "wss", "game.example", 8443, "/ws?t=1"},
      {"HTTP://LocalHost", true, "http", "localhost", 80, "/"},
      {"https://h?q", true, "https", "h", 443, "/?q"},
      {"ws://[::1]:9/x", true, "ws", "::1", 9, "/x"},
      {"https://[fe80::1%25eth0]", true, "https", "fe80::1%25eth0", 443, "/"},
      {"ftp://h/", false},
      {"https://user@h/", false},
      {"https://h:0/", false},
      {"https://h:65536/", false},
      {"https://h:8x/", false},
      {"https://[::1/", false},
      {"https://[]/", false},
      {"https://[::1]x/", false},
      // A bracket inside a host: no IPv6 literal, and no host either.
      {"http://wss[::ffff:12.0p:.1]:1/", false},
      {"http://a]b/", false},
      {"https://[[::1]/", false},
  };
  for (const Case& c : cases) {
    TransportUrl parts;
    ASSERT_EQ(parseTransportUrl(c.url, parts), c.ok) << c.url;
    if (!c.ok) {
      EXPECT_FALSE(clearTextRefusal(c.url).empty()) << c.url;
      continue;
    }
    EXPECT_EQ(parts.scheme, c.scheme) << c.url;
    EXPECT_EQ(parts.host, c.host) << c.url;
    EXPECT_EQ(parts.port, c.port) << c.url;
    EXPECT_EQ(parts.target, c.target) << c.url;
  }
}

TEST(TransportUrl, ClearTextOnlyTowardsLoopback) {
  for (const char* url :
       {"http://127.0.0.1:8080/", "ws://localhost/", "http://[::1]/", "https://remote.example/"})
    EXPECT_EQ(clearTextRefusal(url), "") << url;
  for (const char* url :
       {"http://remote.example/", "ws://128.0.0.1/", "http://[::2]/", "http://127.0.0.1.evil/"})
    EXPECT_NE(clearTextRefusal(url), "") << url;
}

}  // namespace
