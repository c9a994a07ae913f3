// Execution modes and reset levels, execution control, the notifications
// from the simulation and the component, application loading and the
// bypass channel of TUVOBase.
#include "framework/debug/tuvo_base.h"

#include "framework/debug/tuvo_exec_load_application_runnable.h"
#include "framework/debug/tuvo_xface_bypass_runnable.h"
#include "framework/tuvo_text.h"

#include <cstring>

namespace ke {

namespace {

// Copies the names from `start` into id/name records; the count copied.
template <class Record>
eslapi::TUVOReturn_t copyNames(const std::vector<std::string>& names, uint32_t start, uint32_t desired,
                               uint32_t* actualCount, Record* records)
{
    if (actualCount == nullptr || records == nullptr)
        return eslapi::TUVO_STATUS_ILLEGAL_ARGUMENT;
    uint32_t i = 0;
    // The sum is made in 64 bits so that a start near the 32-bit limit cannot wrap to the first
    // names. With 3 names, start 1 and 5 desired, the records get ids 1 and 2 and the count is 2.
    // A start past the end gives 0 records and still OK.
    for (; i < desired && uint64_t(start) + i < names.size(); ++i) {
        records[i].id = start + i;
        copyTUVOText(records[i].name, sizeof records[i].name, names[start + i]);
    }
    *actualCount = i;
    return eslapi::TUVO_STATUS_OK;
}

const char loadAppCommand[] = "LoadApp:";

} // namespace

eslapi::TUVOReturn_t TUVOBase::TUVOExecGetModes(uint32_t startIndex, uint32_t desiredCount, uint32_t* actualCount,
                                                eslapi::TUVOExecMode_t* modes)
{
    // A mode's id is its position in execModeNames, so the order of the names is part of what
    // debuggers see. Reset levels work the same way.
    return copyNames(execModeNames, startIndex, desiredCount, actualCount, modes);
}

eslapi::TUVOReturn_t TUVOBase::TUVOExecGetResetLevels(uint32_t startIndex, uint32_t desiredCount,
                                                      uint32_t* actualCount, eslapi::TUVOResetLevel_t* levels)
{
    return copyNames(resetLevelNames, startIndex, desiredCount, actualCount, levels);
}

eslapi::TUVOReturn_t TUVOBase::TUVOExecSetMode(uint32_t mode)
{
    // Only 0 and 1 can be requested. The numbers 2 and 5, which the notifications below also send
    // as modes, are refused here.
    if (mode == 0)
        return TUVOExecStop();
    if (mode == 1)
        return TUVOExecContinue();
    return eslapi::TUVO_STATUS_ARG_NOT_SUPPORTED;
}

eslapi::TUVOReturn_t TUVOBase::TUVOExecGetMode(uint32_t* mode)
{
    if (mode == nullptr)
        return eslapi::TUVO_STATUS_ILLEGAL_ARGUMENT;
    // Without a handler the caller's variable is left as it was; tuvoRefresh relies on the status
    // to notice this.
    if (execControl.getExecMode.isUnbound())
        return eslapi::TUVO_STATUS_CMD_NOT_SUPPORTED;
    *mode = execControl.getExecMode();
    return eslapi::TUVO_STATUS_OK;
}

eslapi::TUVOReturn_t TUVOBase::TUVOExecSingleStep(uint32_t, bool, bool)
{
    return eslapi::TUVO_STATUS_CMD_NOT_SUPPORTED;
}

eslapi::TUVOReturn_t TUVOBase::TUVOExecReset(uint32_t)
{
    return eslapi::TUVO_STATUS_CMD_NOT_SUPPORTED;
}

eslapi::TUVOReturn_t TUVOBase::TUVOExecContinue()
{
    // A second run request is refused while the simulation runs. TUVOExecStop has no such check
    // and always passes the request on.
    if (isSimulationRunning())
        return eslapi::TUVO_STATUS_BUSY;
    return execControl.run();
}

eslapi::TUVOReturn_t TUVOBase::TUVOExecStop()
{
    return execControl.stop();
}

eslapi::TUVOReturn_t TUVOBase::TUVOReserved1()
{
    return eslapi::TUVO_STATUS_CMD_NOT_SUPPORTED;
}

eslapi::TUVOReturn_t TUVOBase::TUVOReserved2()
{
    return eslapi::TUVO_STATUS_CMD_NOT_SUPPORTED;
}

eslapi::TUVOReturn_t TUVOBase::TUVOReserved3()
{
    return eslapi::TUVO_STATUS_CMD_NOT_SUPPORTED;
}

eslapi::TUVOReturn_t TUVOBase::TUVOReserved4()
{
    return eslapi::TUVO_STATUS_CMD_NOT_SUPPORTED;
}

eslapi::TUVOReturn_t TUVOBase::TUVOReserved5()
{
    return eslapi::TUVO_STATUS_CMD_NOT_SUPPORTED;
}

eslapi::TUVOReturn_t TUVOBase::TUVOReserved6()
{
    return eslapi::TUVO_STATUS_CMD_NOT_SUPPORTED;
}

eslapi::TUVOReturn_t TUVOBase::TUVOReserved7()
{
    return eslapi::TUVO_STATUS_CMD_NOT_SUPPORTED;
}

eslapi::TUVOReturn_t TUVOBase::TUVOReserved8()
{
    return eslapi::TUVO_STATUS_CMD_NOT_SUPPORTED;
}

eslapi::TUVOReturn_t TUVOBase::TUVOReserved9()
{
    return eslapi::TUVO_STATUS_CMD_NOT_SUPPORTED;
}

eslapi::TUVOReturn_t TUVOBase::TUVOReserved10()
{
    return eslapi::TUVO_STATUS_CMD_NOT_SUPPORTED;
}

eslapi::TUVOReturn_t TUVOBase::ReservedOperation(void*)
{
    return eslapi::TUVO_STATUS_CMD_NOT_SUPPORTED;
}

eslapi::TUVOCompleteAddress_t TUVOBase::TUVOReservedAddress(const eslapi::TUVOCompleteAddress_t&)
{
    eslapi::TUVOCompleteAddress_t none = {};
    // An all-zero address would name space 0, which can be a real one, so the space is set to a
    // number that marks no result. The address itself stays 0, unlike in TUVOTranslateAddress.
    none.memorySpace = 0xFFFFFFFF;
    return none;
}

eslapi::TUVOReturn_t TUVOBase::TUVOExecLoadApplication(const char* fileName, bool loadData, bool verbose,
                                                       const char* parameters)
{
    // When proxying is possible the load is handed to execControl as a runnable; otherwise it runs
    // right here on the calling thread.
    if (!proxyingOK())
        return ExecLoadApplicationImpl(fileName, loadData, verbose, parameters);
    TUVOExecLoadApplicationRunnable work(this, fileName, loadData, verbose, parameters);
    const eslapi::TUVOReturn_t handed = execControl.runRunnable(work);
    // Two results are in play: whether the hand-over worked and what the load answered. The second
    // counts only if the first is OK.
    return handed != eslapi::TUVO_STATUS_OK ? handed : work.result;
}

eslapi::TUVOReturn_t TUVOBase::ExecLoadApplicationImpl(const char* fileName, bool loadData, bool,
                                                       const char* parameters)
{
    if (fileName == nullptr)
        return eslapi::TUVO_STATUS_ILLEGAL_ARGUMENT;
    // Only a plain load with data is supported. The verbose argument is ignored and does not lead
    // to a refusal.
    if (!loadData || parameters != nullptr)
        return eslapi::TUVO_STATUS_ARG_NOT_SUPPORTED;
    // The program must not be replaced under a running simulation, so the caller has to stop it
    // first.
    if (isSimulationRunning())
        return eslapi::TUVO_STATUS_BUSY;
    if (tuvoProtocol.LoadApplicationFile.isUnbound())
        return eslapi::TUVO_STATUS_CMD_NOT_SUPPORTED;
    // OK tells the caller that the handler was called; it carries no result of the load itself.
    tuvoProtocol.LoadApplicationFile(fileName);
    return eslapi::TUVO_STATUS_OK;
}

eslapi::TUVOReturn_t TUVOBase::TUVOExecGetApplications(uint32_t, uint32_t, uint32_t*, char*, uint32_t, char*,
                                                       uint32_t)
{
    return eslapi::TUVO_STATUS_CMD_NOT_SUPPORTED;
}

eslapi::TUVOReturn_t TUVOBase::TUVOGetInstructionCount(uint64_t* count)
{
    // The component's own handler goes before the protocol's, and only one of them is called. The
    // count is passed by reference, so the pointer must be valid; with neither bound it is not
    // touched.
    if (!userImplementation.TUVOGetInstructionCount.isUnbound())
        return userImplementation.TUVOGetInstructionCount(*count);
    if (!tuvoProtocol.GetInstructionCount.isUnbound())
        return tuvoProtocol.GetInstructionCount(*count);
    return eslapi::TUVO_STATUS_CMD_NOT_SUPPORTED;
}

eslapi::TUVOReturn_t TUVOBase::TUVOGetCycleCount(uint64_t* count, bool systemCycles)
{
    // Same order of handlers as for the instruction count, with the choice of system cycles passed
    // through unchanged.
    if (!userImplementation.TUVOGetCycleCount.isUnbound())
        return userImplementation.TUVOGetCycleCount(*count, systemCycles);
    if (!tuvoProtocol.GetCycleCount.isUnbound())
        return tuvoProtocol.GetCycleCount(*count, systemCycles);
    return eslapi::TUVO_STATUS_CMD_NOT_SUPPORTED;
}

eslapi::TUVODisassembler* TUVOBase::TUVOGetDisassembler()
{
    // A null result means that the component offers no disassembler, so callers have to test for
    // it.
    if (userImplementation.TUVOGetDisassembler.isUnbound())
        return nullptr;
    return userImplementation.TUVOGetDisassembler();
}

eslapi::TUVOCompleteAddress_t TUVOBase::TUVOTranslateAddress(const eslapi::TUVOCompleteAddress_t&)
{
    // No translation is done, whatever address comes in: both the space and the address are set to
    // all ones.
    eslapi::TUVOCompleteAddress_t none = {};
    none.memorySpace = 0xFFFFFFFF;
    none.address = ~uint64_t(0);
    return none;
}

// ---- the bypass channel ----

eslapi::TUVOReturn_t TUVOBase::TUVOXfaceBypass(uint32_t commandLength, const char* command,
                                               uint32_t responseLength, char* response)
{
    // sizeof counts the closing 0, so 1 is taken off to get the 8 characters of the keyword. The
    // null test has to stand before strncmp.
    const bool loadsApplication = commandLength > sizeof loadAppCommand - 1 && command != nullptr &&
                                  std::strncmp(command, loadAppCommand, sizeof loadAppCommand - 1) == 0;
    if (!loadsApplication || !proxyingOK())
        return XfaceBypassImpl(commandLength, command, responseLength, response);
    TUVOXfaceBypassRunnable work(this, commandLength, command, responseLength, response);
    const eslapi::TUVOReturn_t handed = execControl.runRunnable(work);
    return handed != eslapi::TUVO_STATUS_OK ? handed : work.result;
}

eslapi::TUVOReturn_t TUVOBase::XfaceBypassImpl(uint32_t, const char* command, uint32_t, char* response)
{
    if (command == nullptr || response == nullptr)
        return eslapi::TUVO_STATUS_ILLEGAL_ARGUMENT;
    return eslapi::TUVO_STATUS_UNKNOWN_COMMAND;
}

// ---- notifications ----

void TUVOBase::callbackModeChangeRun()
{
    // The same numbers as in TUVOExecSetMode, 1 for running and 0 for stopped. There is no
    // breakpoint to report, so its id is 0.
    callbackObj.modeChange(1, 0);
}

void TUVOBase::callbackModeChangeStop()
{
    callbackObj.modeChange(0, 0);
}

void TUVOBase::callbackKillInterface()
{
    callbackObj.killInterface();
}

void TUVOBase::callbackMessage(const std::string& text)
{
    // The text belongs to the caller and its pointer holds only during this call, so a listener
    // that needs it later must copy it.
    if (callbackObj.hasListenerFor(CallbackObj::FLAG_MESSAGE))
        callbackObj.message(text.c_str());
}

void TUVOBase::callbackReset(uint32_t)
{
    // The reset level is not passed on: listeners learn of the reset but not of its level.
    callbackObj.modeChange(5, 0);
}

void TUVOBase::notifyModeChange(uint32_t mode, uint32_t breakpointId)
{
    callbackObj.modeChange(mode, breakpointId);
}

void TUVOBase::simShutdown()
{
    // The handler is optional; without one the request does nothing.
    if (!simExecControl.simShutdown.isUnbound())
        simExecControl.simShutdown();
}

void TUVOBase::tuvoRefresh(uint32_t reason)
{
    // A listener may cause another refresh while it handles this one. The guard drops that inner
    // call, which would otherwise recurse.
    if (refreshGuard > 0)
        return;
    ++refreshGuard;
    // Starts as running, and listeners are refreshed only if the mode could be read and is 0. With
    // no mode handler bound nobody is told.
    uint32_t mode = 1;
    if (TUVOExecGetMode(&mode) == eslapi::TUVO_STATUS_OK && mode == 0)
        callbackObj.refresh(reason);
    // Has to be reached on every path after the increment; a return in between would block all
    // later refreshes.
    --refreshGuard;
}

void TUVOBase::breakpointHit(uint32_t breakpointId)
{
    // The breakpoint used for stepping is internal, so hitting it is not reported as mode 2.
    if (breakpointId != stepBreakpointId)
        callbackObj.modeChange(2, breakpointId);
}

void TUVOBase::stopSimulation()
{
    // Goes to simExecControl, while a debugger's stop request in TUVOExecStop goes to execControl.
    simExecControl.stop();
}

} // namespace ke
