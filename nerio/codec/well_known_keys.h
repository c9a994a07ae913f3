// The member names of Nerio messages, events and records that several
// files read or write, each encoded once when the program is built.
#pragma once

#include "nerio/codec/nerio_u64json_encoded_key.h"

namespace nerio {
namespace r0main {

inline constexpr NerioU64JsonEncodedKey kActionKey = encodedKey("action");
inline constexpr NerioU64JsonEncodedKey kAInstIdKey = encodedKey("aInstId");
inline constexpr NerioU64JsonEncodedKey kArgsKey = encodedKey("args");
inline constexpr NerioU64JsonEncodedKey kAspectKey = encodedKey("aspect");
inline constexpr NerioU64JsonEncodedKey kBufferSizeKey = encodedKey("bufferSize");
inline constexpr NerioU64JsonEncodedKey kChannelIdKey = encodedKey("channelId");
inline constexpr NerioU64JsonEncodedKey kCodeKey = encodedKey("code");
inline constexpr NerioU64JsonEncodedKey kCounterKey = encodedKey("counter");
inline constexpr NerioU64JsonEncodedKey kCounterModeKey = encodedKey("counterMode");
inline constexpr NerioU64JsonEncodedKey kDataKey = encodedKey("data");
inline constexpr NerioU64JsonEncodedKey kDisableKey = encodedKey("disable");
inline constexpr NerioU64JsonEncodedKey kEbcFuncKey = encodedKey("ebcFunc");
inline constexpr NerioU64JsonEncodedKey kEbcInstIdKey = encodedKey("ebcInstId");
inline constexpr NerioU64JsonEncodedKey kEcFuncKey = encodedKey("ecFunc");
inline constexpr NerioU64JsonEncodedKey kEcInstIdKey = encodedKey("ecInstId");
inline constexpr NerioU64JsonEncodedKey kEsIdKey = encodedKey("esId");
inline constexpr NerioU64JsonEncodedKey kEsInfoIdKey = encodedKey("esInfoId");
inline constexpr NerioU64JsonEncodedKey kEvBufIdKey = encodedKey("evBufId");
inline constexpr NerioU64JsonEncodedKey kEventKey = encodedKey("EVENT");
inline constexpr NerioU64JsonEncodedKey kEventsKey = encodedKey("events");
inline constexpr NerioU64JsonEncodedKey kEventStreamInfosKey = encodedKey("eventStreamInfos");
inline constexpr NerioU64JsonEncodedKey kEvSrcIdKey = encodedKey("evSrcId");
inline constexpr NerioU64JsonEncodedKey kFieldsKey = encodedKey("fields");
inline constexpr NerioU64JsonEncodedKey kFunctionsKey = encodedKey("functions");
inline constexpr NerioU64JsonEncodedKey kGetPropertiesKey = encodedKey("getProperties");
inline constexpr NerioU64JsonEncodedKey kInstIdFieldKey = encodedKey("INST_ID");
inline constexpr NerioU64JsonEncodedKey kInstIdKey = encodedKey("instId");
inline constexpr NerioU64JsonEncodedKey kInstNameKey = encodedKey("instName");
inline constexpr NerioU64JsonEncodedKey kIsProxyKey = encodedKey("isProxy");
inline constexpr NerioU64JsonEncodedKey kMessageKey = encodedKey("message");
inline constexpr NerioU64JsonEncodedKey kMinEsIdKey = encodedKey("minEsId");
inline constexpr NerioU64JsonEncodedKey kModeKey = encodedKey("mode");
inline constexpr NerioU64JsonEncodedKey kNameKey = encodedKey("name");
inline constexpr NerioU64JsonEncodedKey kNCallsKey = encodedKey("nCalls");
inline constexpr NerioU64JsonEncodedKey kOptionsKey = encodedKey("options");
inline constexpr NerioU64JsonEncodedKey kPayloadKey = encodedKey("payload");
inline constexpr NerioU64JsonEncodedKey kPrefixKey = encodedKey("prefix");
inline constexpr NerioU64JsonEncodedKey kRangesKey = encodedKey("ranges");
inline constexpr NerioU64JsonEncodedKey kReasonKey = encodedKey("reason");
inline constexpr NerioU64JsonEncodedKey kRecursiveKey = encodedKey("recursive");
inline constexpr NerioU64JsonEncodedKey kRunningKey = encodedKey("RUNNING");
inline constexpr NerioU64JsonEncodedKey kSeqNrKey = encodedKey("seqNr");
inline constexpr NerioU64JsonEncodedKey kSInstIdKey = encodedKey("sInstId");
inline constexpr NerioU64JsonEncodedKey kStartValKey = encodedKey("startVal");
inline constexpr NerioU64JsonEncodedKey kSyncEbcKey = encodedKey("syncEbc");
inline constexpr NerioU64JsonEncodedKey kSyncEcKey = encodedKey("syncEc");
inline constexpr NerioU64JsonEncodedKey kTargetInstIdKey = encodedKey("targetInstId");
inline constexpr NerioU64JsonEncodedKey kTimeKey = encodedKey("time");
inline constexpr NerioU64JsonEncodedKey kUniquifyKey = encodedKey("uniquify");

} // namespace r0main
} // namespace nerio
