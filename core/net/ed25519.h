// Ed25519 signature check (pure Ed25519: no context, no prehash) for the signed
// documents the client adopts: remote configuration, release pointer, update
// manifest. The caller picks the public key by key id and decodes the signature
// text to exactly 64 bytes before calling.
#pragma once

#include <cstddef>
#include <cstdint>

namespace vantrel::net {

// True only when `signature` (R in bytes 0-31, S in bytes 32-63) is a valid
// signature of the message under the 32-byte `publicKey`. The message may be
// empty (and `message` null then). The check is the equation without the
// cofactor, [S]B = R + [h]A, tested through the canonical encoding of R; S must
// be below the group order L. Thread-safe; uses no heap memory.
bool Ed25519Verify(const uint8_t* publicKey, const uint8_t* signature, const uint8_t* message,
                   size_t messageLength);

}  // namespace vantrel::net
