// Certificates made at test time with OpenSSL: a test CA with a server
// certificate for "localhost" and 127.0.0.1, and a second, foreign CA with a
// server certificate of its own for the "untrusted" cases.
#pragma once

#include <string>

namespace vantrel::test {

struct TlsIdentity {
  std::string caPem;    // the root that signed the certificate
  std::string certPem;  // server certificate, names localhost and 127.0.0.1
  std::string keyPem;   // its private key
};

// Made once per process, on first use.
const TlsIdentity& trustedIdentity();
const TlsIdentity& foreignIdentity();

}  // namespace vantrel::test
