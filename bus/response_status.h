#pragma once
// The response status of a bus access and the rule that combines two.

#include <cstdint>

namespace pv {

class ResponseStatus {
public:
    enum Code : uint32_t {
        Undefined = 0,
        OK = 1,
        ABORT = 2,
        WAIT = 3,
        WONTPREFETCH = 5,
        DECODEABORT = 6,
        EXCLUSIVEABORT = 7,
        ALIGNMENTABORT = 8,
        TRANSFAULT = 9,
        RESET_OCCURRED = 10,
    };

    // An exclusive abort gives way to any later real error; Undefined and OK
    // never override; any other error sticks.
    static constexpr uint32_t combine(uint32_t first, uint32_t second)
    {
        if (first == EXCLUSIVEABORT)
            return second > OK ? second : EXCLUSIVEABORT;
        if (first == Undefined || first == OK)
            return second;
        return first;
    }

    // The status's name, "Unknown" for a code not in the table.
    static const char* name(uint32_t code);
};

} // namespace pv
