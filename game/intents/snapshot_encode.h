// Writing an actor snapshot back to JSON, with exactly the keys and kinds that
// the snapshot decoder reads, so that decoding the text gives the snapshot
// again. The entity table's appearance merge is the one user: it writes the
// stored snapshot, merges the changed members into the parsed text and decodes
// the result.
//
// Members are written in declaration order; empty optionals are left out; an
// engaged list with no element is written as []; numbers follow the client's
// number rule (non-finite as null); raw members are spliced in unchanged, an
// empty one as null.
#pragma once

#include <string>

#include "core/json_writer.h"
#include "core/net/proto/records.h"

namespace vantrel::net::proto {

// Every record of the snapshot, nested ones first: (Name, member list).
#define VANTREL_SNAPSHOT_RECORDS(R) \
  R(Point3, VANTREL_PROTO_POINT3) \
  R(MoveSpeeds, VANTREL_PROTO_MOVESPEEDS) \
  R(EquipmentEntry, VANTREL_PROTO_EQUIPMENTENTRY) \
  R(JobIdentityRecord, VANTREL_PROTO_JOBIDENTITYRECORD) \
  R(EmoteRecord, VANTREL_PROTO_EMOTERECORD) \
  R(JobSuitChangeRecord, VANTREL_PROTO_JOBSUITCHANGERECORD) \
  R(CastRecord, VANTREL_PROTO_CASTRECORD) \
  R(FlightRecord, VANTREL_PROTO_FLIGHTRECORD) \
  R(MoveRecord, VANTREL_PROTO_MOVERECORD) \
  R(MountFlight, VANTREL_PROTO_MOUNTFLIGHT) \
  R(MountAsset, VANTREL_PROTO_MOUNTASSET) \
  R(MountRecord, VANTREL_PROTO_MOUNTRECORD) \
  R(BuffLink, VANTREL_PROTO_BUFFLINK) \
  R(BuffRecord, VANTREL_PROTO_BUFFRECORD) \
  R(StatusRecord, VANTREL_PROTO_STATUSRECORD) \
  R(HwanRecord, VANTREL_PROTO_HWANRECORD) \
  R(ImbueRecord, VANTREL_PROTO_IMBUERECORD) \
  R(WallRecord, VANTREL_PROTO_WALLRECORD) \
  R(HelperRecord, VANTREL_PROTO_HELPERRECORD) \
  R(HitStateRecord, VANTREL_PROTO_HITSTATERECORD) \
  R(HiddenRecord, VANTREL_PROTO_HIDDENRECORD) \
  R(TransformRecord, VANTREL_PROTO_TRANSFORMRECORD) \
  R(LootRecord, VANTREL_PROTO_LOOTRECORD) \
  R(EventZoneRecord, VANTREL_PROTO_EVENTZONERECORD) \
  R(ActorSnapshot, VANTREL_PROTO_ACTORSNAPSHOT)

// One overload per record, each adding one object to the writer.
#define VANTREL_SNAPSHOT_DECLARE_ENCODE(Name, LIST) void encode(net::JsonWriter& writer, const Name& record);
VANTREL_SNAPSHOT_RECORDS(VANTREL_SNAPSHOT_DECLARE_ENCODE)
#undef VANTREL_SNAPSHOT_DECLARE_ENCODE

// The snapshot's compact JSON text; "null" when it cannot be written (no memory).
std::string toJsonText(const ActorSnapshot& snapshot) noexcept;

}  // namespace vantrel::net::proto
