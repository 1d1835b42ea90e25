// The Ed25519 keys the client trusts for signed documents (release pointer,
// update manifest, remote configuration, pack check), by key id.
#pragma once

#include <vector>

#include "assets/signed_document.h"

namespace vantrel::assets {

// The build's table as a fresh list: the built-in key (key id "k1"), then in
// test builds the key of VANTREL_TEST_TRUSTED_KEY. Entries whose 32 key bytes are
// all zero, or whose Base64 does not give 32 bytes (an unset key included), are
// left out, so a build without a configured key trusts no signed document.
std::vector<TrustedKey> trustedKeys();

}  // namespace vantrel::assets
