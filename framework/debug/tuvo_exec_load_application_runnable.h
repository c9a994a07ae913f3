#pragma once
// Application loading carried to the simulation thread: the call's
// arguments and, once run, the work operation's result.

#include "framework/debug/runnable.h"
#include "framework/tuvo_types.h"

namespace ke {

class TUVOBase;

class TUVOExecLoadApplicationRunnable : public Runnable {
public:
    TUVOExecLoadApplicationRunnable(TUVOBase* owner, const char* fileName, bool loadData, bool verbose,
                                    const char* parameters)
        : owner(owner), fileName(fileName), loadData(loadData), verbose(verbose), parameters(parameters)
    {
    }

    // owner->ExecLoadApplicationImpl with the stored arguments.
    void run() override;

    TUVOBase* owner;
    const char* fileName;
    bool loadData;
    bool verbose;
    const char* parameters;
    eslapi::TUVOReturn_t result = eslapi::TUVO_STATUS_GENERAL_ERROR;
};

} // namespace ke
