// The record readers on a parsed simdjson document. Internal to the codec and
// its tests: the public interface is proto::decode in records.h.
#pragma once

#include <simdjson.h>

#include "core/net/proto/records.h"

namespace vantrel::net::proto {

// proto::readX(element, X&) for every record X; false when the element is not
// an object or a member fails. A companion readRecord overload lets the generic
// reader reach each of them.
#define VANTREL_PROTO_DECLARE_READER(Name, LIST)                      \
  bool read##Name(simdjson::dom::element element, Name& out);         \
  inline bool readRecord(simdjson::dom::element element, Name& out) { \
    return read##Name(element, out);                                  \
  }
VANTREL_PROTO_RECORDS(VANTREL_PROTO_DECLARE_READER)
#undef VANTREL_PROTO_DECLARE_READER

}  // namespace vantrel::net::proto
