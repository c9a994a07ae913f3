#pragma once
// What a bypass consumer keeps about one source: the texts that label its
// fields, built once when the record is made, so that printing an event
// writes only these texts and the values.

#include <cstdint>
#include <string>
#include <vector>

namespace ke {

class EventSourceBase;

struct BypassSourceRecord {
    EventSourceBase* source = nullptr;
    bool noFields = false;
    // The source's full name.
    std::string prefix;
    // One per field ("prefix: NAME: " for the first, " NAME: " after it);
    // "prefix: " alone for a source without fields.
    std::vector<std::string> fieldTexts;
    // Bit (i modulo 64): field i prints value names (format 1).
    uint64_t enumMask = 0;
};

} // namespace ke
