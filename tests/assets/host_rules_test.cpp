// The one host rule of the address checks, with the build's default hosts
// (asset host assets.vantrel.game, game host vantrel.game, alternative release
// host release.vantrel.game, service domain vantrel.game).
#include "assets/host_rules.h"

#include <gtest/gtest.h>

#include "assets/build_inputs.h"

using namespace vantrel::assets;

TEST(HostRules, HostOfAnHttpsAddress) {
  struct Case {
    const char* url;
    const char* host;
  } cases[] = {
      {"https://Assets.Vantrel.GAME/native/", "assets.vantrel.game"},
      {"https://cdn.example", "cdn.example"},
      {"https://cdn.example/a?b#c", "cdn.example"},
      {"http://cdn.example/", ""},
      {"HTTPS://cdn.example/", ""},
      {"https://user@cdn.example/", ""},
      {"https://cdn.example:443/", ""},
      {"https://cdn.example?x/", ""},
      {"https://cdn.example#x/", ""},
      {"https://cdn example/", ""},
      {"https://cdn.example\\evil/", ""},
      {"https:///path", ""},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(httpsHost(c.url), c.host) << c.url;
}

TEST(HostRules, AllowedHostsAreTheDomainItsSubdomainsAndTheBuiltInList) {
  ASSERT_EQ(vantrel::build::serviceDomain(), "vantrel.game");
  ASSERT_EQ(extraAllowedHosts(),
            (std::vector<std::string>{"assets.vantrel.game", "vantrel.game", "release.vantrel.game"}));
  struct Case {
    const char* url;
    bool allowed;
  } cases[] = {
      {"https://vantrel.game/download", true},
      {"https://Shop.Vantrel.Game/x", true},  // a sub-domain in capitals
      {"https://a.b.vantrel.game/", true},
      {"https://evilvantrel.game/", false},   // no dot before the domain
      {"https://vantrel.game.evil/", false},  // continues after it
      {"https://.vantrel.game/", false},      // nothing before the dot
      {"http://vantrel.game/", false},
      {"https://vantrel.game:8443/", false},
      {"https://x@vantrel.game/", false},
      {"https://cdn.example/", false},
  };
  for (const Case& c : cases) EXPECT_EQ(isAllowedHost(c.url), c.allowed) << c.url;
}

TEST(HostRules, AssetPackBases) {
  const std::vector<std::string> fallback{"cdn.example", "Mixed.Example"};
  struct Case {
    const char* url;
    bool allowed;
  } cases[] = {
      {"https://assets.vantrel.game/pack/", true},
      {"https://ASSETS.vantrel.game/pack/", true},  // a mixed-case host is lower-cased first
      {"https://release.vantrel.game/", true},
      {"https://cdn.example/p/", true},             // a fallback host of the document
      {"https://mixed.example/p/", false},          // fallback hosts are compared as written
      {"https://shop.vantrel.game/p/", false},      // the domain's sub-domains do not count here
      {"https://assets.vantrel.game/pack", false},  // no trailing "/"
      {"http://assets.vantrel.game/pack/", false},
      {"https://assets.vantrel.game:443/", false},
      {"https://u@assets.vantrel.game/", false},
      {"https://other.example/p/", false},
  };
  for (const Case& c : cases) EXPECT_EQ(isAllowedAssetBase(c.url, fallback), c.allowed) << c.url;
}
