// An event stream as eventStream_create takes it and eventBuffer_create
// answers it. hasFields, hasCounterMode and sourceInfo never travel in the
// object form; all ones means not given.
#pragma once

#include "nerio/codec/nerio_value.h"
#include "nerio/records/event_counter_mode.h"
#include "nerio/records/event_source_info.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace nerio {
namespace r0main {

struct EventStreamInfo {
    EventStreamInfo() = default;
    // A stream of the named source of an instance; the rest as default.
    EventStreamInfo(uint64_t instId, const std::string& sourceName);

    uint64_t sInstId = 0xFFFFFFFFFFFFFFFFull;
    uint64_t evSrcId = 0xFFFFFFFFFFFFFFFFull;
    std::string evSrcName;
    std::vector<std::string> fields;
    bool hasFields = false;
    std::map<std::string, NerioValue> options;
    uint64_t esId = 0xFFFFFFFFFFFFFFFFull;
    bool disable = false;
    bool counter = false;
    EventCounterMode counterMode;
    bool hasCounterMode = false;
    std::string ecFunc;
    uint64_t ecInstId = 0xFFFFFFFFFFFFFFFFull;
    uint64_t startVal = 0;
    bool stop = false;
    bool syncEc = false;
    EventSourceInfo sourceInfo;
};

} // namespace r0main
} // namespace nerio
