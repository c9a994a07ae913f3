// One recorded event: its field values, its time and the index of its
// stream's record in the event buffer that recorded it.
#pragma once

#include "nerio/codec/nerio_value.h"

#include <cstdint>
#include <map>
#include <string>

namespace nerio {
namespace r0main {

struct EventData {
    std::map<std::string, NerioValue> fields;
    uint64_t time = 0;
    uint64_t esInfoId = 0;
};

} // namespace r0main
} // namespace nerio
