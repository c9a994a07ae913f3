#pragma once
// What a debugger hands a debug object to hear about its target. The debug
// object calls these on its own callback object, which passes each call on
// to the listeners enabled for it (flag index in brackets).

#include "framework/ca_interface.h"

#include <cstdint>

namespace eslapi {

class TUVOCallbackObj : public CAInterface {
public:
    static const char* IFNAME() { return "eslapi.TUVOCallbackObj2"; }
    static uint32_t IFREVISION() { return 0; }

    // Number of enable flags given with each registration.
    static const uint32_t FLAG_COUNT = 16;

    virtual uint32_t queryPair(void* first, void* second) = 0;                                    // [0]
    virtual void notifyPair(uint32_t first, uint32_t second, void* third, void* fourth) = 0;      // [1]
    // Target output on stream 1 or 2; `actualLength` receives what was taken.
    virtual void applicationOutput(uint32_t stream, uint32_t length, uint32_t* actualLength,
                                   const char* data) = 0;                                       // [2]
    virtual uint32_t queryNumber(uint32_t number) = 0;                                            // [3]
    virtual void message(const char* text) = 0;                                                   // [4]
    // Mode: 0 Stop, 1 Run, 2 Bpt, 3 Error, 4 HighLevelStep, 5 ResetDone.
    virtual void modeChange(uint32_t mode, uint32_t breakpointId) = 0;                            // [5]
    virtual void notifyNumber(uint32_t number) = 0;                                               // [6]
    virtual void notifyPlain() = 0;                                                               // [7]
    virtual void killInterface() = 0;                                                             // [8]
    virtual uint32_t notifyAllRequest(uint32_t first, void* second, uint32_t third, void* fourth) = 0;     // [9]
    virtual uint32_t requestUntilAccepted(uint32_t first, void* second, uint32_t third, void* fourth) = 0; // [10]
    // Reason bits: 1 memory, 2 registers, 4 breakpoints, 8 parameters.
    virtual void refresh(uint32_t reason) = 0;                                                    // [13]
};

} // namespace eslapi
