#pragma once
// A memory read carried to the simulation thread: the call's arguments (the
// buffers stay the caller's) and, once run, the work operation's result.

#include "framework/debug/runnable.h"
#include "framework/tuvo_memory_types.h"
#include "framework/tuvo_types.h"

#include <cstdint>

namespace ke {

class TUVOBase;

class TUVOMemReadRunnable : public Runnable {
public:
    TUVOMemReadRunnable(TUVOBase* owner, const eslapi::TUVOCompleteAddress_t& startAddress, uint32_t unitCount,
                         uint32_t unitSizeInBytes, uint8_t* data, uint32_t* actualCount, uint8_t doSideEffects)
        : owner(owner),
          startAddress(startAddress),
          unitCount(unitCount),
          unitSizeInBytes(unitSizeInBytes),
          data(data),
          actualCount(actualCount),
          doSideEffects(doSideEffects)
    {
    }

    // owner->MemReadImpl with the stored arguments.
    void run() override;

    TUVOBase* owner;
    eslapi::TUVOCompleteAddress_t startAddress;
    uint32_t unitCount;
    uint32_t unitSizeInBytes;
    uint8_t* data;
    uint32_t* actualCount;
    uint8_t doSideEffects;
    eslapi::TUVOReturn_t result = eslapi::TUVO_STATUS_GENERAL_ERROR;
};

} // namespace ke
