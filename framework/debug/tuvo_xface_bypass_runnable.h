#pragma once
// A bypass command carried to the simulation thread: the call's arguments
// (the response buffer stays the caller's) and, once run, the result.

#include "framework/debug/runnable.h"
#include "framework/tuvo_types.h"

#include <cstdint>

namespace ke {

class TUVOBase;

class TUVOXfaceBypassRunnable : public Runnable {
public:
    TUVOXfaceBypassRunnable(TUVOBase* owner, uint32_t commandLength, const char* command, uint32_t responseLength,
                            char* response)
        : owner(owner),
          commandLength(commandLength),
          command(command),
          responseLength(responseLength),
          response(response)
    {
    }

    // owner->XfaceBypassImpl with the stored arguments.
    void run() override;

    TUVOBase* owner;
    uint32_t commandLength;
    const char* command;
    uint32_t responseLength;
    char* response;
    eslapi::TUVOReturn_t result = eslapi::TUVO_STATUS_GENERAL_ERROR;
};

} // namespace ke
