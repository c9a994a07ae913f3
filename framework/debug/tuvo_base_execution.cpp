// Execution modes and reset levels, execution control, the notifications
// from the simulation and the component, and application loading of
// TUVOBase.
#include "framework/debug/tuvo_base.h"

#include "framework/debug/tuvo_exec_load_application_runnable.h"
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
    for (; i < desired && uint64_t(start) + i < names.size(); ++i) {
        records[i].id = start + i;
        copyTUVOText(records[i].name, sizeof records[i].name, names[start + i]);
    }
    *actualCount = i;
    return eslapi::TUVO_STATUS_OK;
}

} // namespace

eslapi::TUVOReturn_t TUVOBase::TUVOExecGetModes(uint32_t startIndex, uint32_t desiredCount, uint32_t* actualCount,
                                                eslapi::TUVOExecMode_t* modes)
{
    return copyNames(execModeNames, startIndex, desiredCount, actualCount, modes);
}

eslapi::TUVOReturn_t TUVOBase::TUVOExecGetResetLevels(uint32_t startIndex, uint32_t desiredCount,
                                                      uint32_t* actualCount, eslapi::TUVOResetLevel_t* levels)
{
    return copyNames(resetLevelNames, startIndex, desiredCount, actualCount, levels);
}

eslapi::TUVOReturn_t TUVOBase::TUVOExecSetMode(uint32_t mode)
{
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
    if (execControl.getExecMode.isUnbound())
        return eslapi::TUVO_STATUS_CMD_NOT_SUPPORTED;
    *mode = execControl.getExecMode();
    return eslapi::TUVO_STATUS_OK;
}

eslapi::TUVOReturn_t TUVOBase::TUVOExecSingleStep(uint32_t count, bool stepCycles, bool stepOver)
{
    if (!userImplementation.TUVOExecSingleStep.isUnbound())
        return userImplementation.TUVOExecSingleStep(count, stepCycles, stepOver);
    if (stepOver)
        return eslapi::TUVO_STATUS_ARG_NOT_SUPPORTED;
    if (isSimulationRunning())
        return eslapi::TUVO_STATUS_BUSY;
    if (stepCycles) {
        if (execControl.stepCycle.isUnbound())
            return eslapi::TUVO_STATUS_CMD_NOT_SUPPORTED;
        return execControl.stepCycle(count);
    }
    if (count > 1)
        return eslapi::TUVO_STATUS_ARG_NOT_SUPPORTED;
    if (stepBreakpointId != 0xFFFFFFFF)
        return eslapi::TUVO_STATUS_BUSY;
    if (execControl.run.isUnbound())
        return eslapi::TUVO_STATUS_CMD_NOT_SUPPORTED;
    if (!tuvoProtocol.GetInstructionCount.isUnbound()) {
        const eslapi::TUVOReturn_t read = tuvoProtocol.GetInstructionCount(stepStartInstructionCount);
        if (read != eslapi::TUVO_STATUS_OK)
            return read;
        if (execControl.run() == eslapi::TUVO_STATUS_OK) {
            stepBreakpointId = 0;
            return eslapi::TUVO_STATUS_OK;
        }
    }
    return startStepByBreakpoint();
}

// A transient breakpoint at the PC, removed when the step ends.
eslapi::TUVOReturn_t TUVOBase::startStepByBreakpoint()
{
    Breakpoint step;
    eslapi::TUVOBptRequest_t& request = step.request;
    request.type = eslapi::TUVO_BPT_INST_STEP;
    // Taken first: every register query forgets it.
    const uint32_t pcSpaceIndex = pcRegisterIndex;
    request.address.address = TUVOGetPC();
    request.enabled = 1;
    request.formalConditionUsed = 1;
    request.transient = 1;
    // The PC's memory space, where a register says it.
    const auto pcSpace = registersById.find(pcSpaceIndex);
    if (pcSpaceIndex != 0xFFFFFFFF && pcSpace != registersById.end() && !pcSpace->second.empty()) {
        eslapi::TUVORegisterValue_t entry;
        std::memset(&entry, 0, sizeof entry);
        entry.regNumber = pcSpace->second.front();
        uint32_t got = 0;
        if (TUVORegRead(1, &entry, &got, 0) == eslapi::TUVO_STATUS_OK && got == 1)
            request.address.memorySpace = uint32_t(entry.bytes[0]) | uint32_t(entry.bytes[1]) << 8 |
                                          uint32_t(entry.bytes[2]) << 16 | uint32_t(entry.bytes[3]) << 24;
    }
    step.id = allocateBreakpointId();
    programBreakpoints.push_back(step);
    stepBreakpointId = step.id;
    const eslapi::TUVOReturn_t ran = execControl.run();
    if (ran != eslapi::TUVO_STATUS_OK)
        endSingleStep();
    return ran;
}

eslapi::TUVOReturn_t TUVOBase::TUVOExecReset(uint32_t level)
{
    if (level >= targetFeatures.resetLevelCount)
        return eslapi::TUVO_STATUS_ARG_NOT_SUPPORTED;
    if (execControl.reset.isUnbound())
        return eslapi::TUVO_STATUS_CMD_NOT_SUPPORTED;
    const eslapi::TUVOReturn_t reset = execControl.reset(level);
    if (reset != eslapi::TUVO_STATUS_OK)
        return reset;
    refreshBreakpointValues();
    return eslapi::TUVO_STATUS_OK;
}

eslapi::TUVOReturn_t TUVOBase::TUVOExecContinue()
{
    if (isSimulationRunning())
        return eslapi::TUVO_STATUS_BUSY;
    if (execControl.run.isUnbound())
        return eslapi::TUVO_STATUS_CMD_NOT_SUPPORTED;
    return execControl.run();
}

eslapi::TUVOReturn_t TUVOBase::TUVOExecStop()
{
    if (execControl.stop.isUnbound())
        return eslapi::TUVO_STATUS_CMD_NOT_SUPPORTED;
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
    none.memorySpace = 0xFFFFFFFF;
    return none;
}

eslapi::TUVOReturn_t TUVOBase::TUVOExecLoadApplication(const char* fileName, bool loadData, bool verbose,
                                                       const char* parameters)
{
    if (!proxyingOK())
        return ExecLoadApplicationImpl(fileName, loadData, verbose, parameters);
    TUVOExecLoadApplicationRunnable work(this, fileName, loadData, verbose, parameters);
    const eslapi::TUVOReturn_t handed = execControl.runRunnable(work);
    return handed != eslapi::TUVO_STATUS_OK ? handed : work.result;
}

eslapi::TUVOReturn_t TUVOBase::ExecLoadApplicationImpl(const char* fileName, bool loadData, bool,
                                                       const char* parameters)
{
    if (fileName == nullptr)
        return eslapi::TUVO_STATUS_ILLEGAL_ARGUMENT;
    if (!loadData || parameters != nullptr)
        return eslapi::TUVO_STATUS_ARG_NOT_SUPPORTED;
    if (isSimulationRunning())
        return eslapi::TUVO_STATUS_BUSY;
    if (tuvoProtocol.LoadApplicationFile.isUnbound())
        return eslapi::TUVO_STATUS_CMD_NOT_SUPPORTED;
    tuvoProtocol.LoadApplicationFile(fileName);
    return eslapi::TUVO_STATUS_OK;
}

eslapi::TUVOReturn_t TUVOBase::TUVOExecGetApplications(uint32_t startIndex, uint32_t endIndex, uint32_t* actualCount,
                                                       char* names, uint32_t namesLength, char* parameters,
                                                       uint32_t parametersLength)
{
    if (actualCount == nullptr || names == nullptr || parameters == nullptr || namesLength == 0 ||
        parametersLength == 0)
        return eslapi::TUVO_STATUS_ILLEGAL_ARGUMENT;
    *actualCount = 0;
    if (endIndex == 0)
        return eslapi::TUVO_STATUS_OK;
    if (isSimulationRunning())
        return eslapi::TUVO_STATUS_BUSY;
    if (tuvoProtocol.GetApplicationsAndCommandLineParams.isUnbound())
        return eslapi::TUVO_STATUS_OK;
    TUVOProtocol::ApplicationMap applications;
    tuvoProtocol.GetApplicationsAndCommandLineParams(applications);
    if (startIndex >= applications.size())
        return eslapi::TUVO_STATUS_OK;
    uint32_t position = 0;
    for (const auto& application : applications) {
        if (position >= endIndex)
            break;
        if (position >= startIndex) {
            copyTUVOText(names, namesLength, application.first);
            copyTUVOText(parameters, parametersLength, application.second);
        }
        ++position;
    }
    *actualCount = position - startIndex;
    return eslapi::TUVO_STATUS_OK;
}

eslapi::TUVOReturn_t TUVOBase::TUVOGetInstructionCount(uint64_t* count)
{
    if (count == nullptr)
        return eslapi::TUVO_STATUS_ILLEGAL_ARGUMENT;
    if (!userImplementation.TUVOGetInstructionCount.isUnbound())
        return userImplementation.TUVOGetInstructionCount(*count);
    if (!tuvoProtocol.GetInstructionCount.isUnbound())
        return tuvoProtocol.GetInstructionCount(*count);
    return eslapi::TUVO_STATUS_CMD_NOT_SUPPORTED;
}

eslapi::TUVOReturn_t TUVOBase::TUVOGetCycleCount(uint64_t* count, bool systemCycles)
{
    if (count == nullptr)
        return eslapi::TUVO_STATUS_ILLEGAL_ARGUMENT;
    if (!userImplementation.TUVOGetCycleCount.isUnbound())
        return userImplementation.TUVOGetCycleCount(*count, systemCycles);
    if (!tuvoProtocol.GetCycleCount.isUnbound())
        return tuvoProtocol.GetCycleCount(*count, systemCycles);
    return eslapi::TUVO_STATUS_CMD_NOT_SUPPORTED;
}

eslapi::TUVODisassembler* TUVOBase::TUVOGetDisassembler()
{
    if (userImplementation.TUVOGetDisassembler.isUnbound())
        return nullptr;
    return userImplementation.TUVOGetDisassembler();
}

eslapi::TUVOCompleteAddress_t TUVOBase::TUVOTranslateAddress(const eslapi::TUVOCompleteAddress_t& address)
{
    eslapi::TUVOCompleteAddress_t result = {};
    result.memorySpace = 0xFFFFFFFF;
    result.address = ~uint64_t(0);
    const uint32_t s = address.memorySpace;
    if (s < memorySpaces.size()) {
        const uint32_t position = findMemoryBlock(s, address.address);
        if (position == 0xFFFFFFFF)
            return result;
        const TUVOMemoryBlock& block = memorySpaces[s].blocks[position];
        if (!block.translateAddress.isBound())
            return result;
        const uint64_t context[2] = {0, block.userValue};
        if (block.translateAddress.call(1, address.address, s, &result.address, false, context) == 0)
            result.memorySpace = s;
        return result;
    }
    if (const Link* link = mergedSpace(s)) {
        eslapi::TUVOCompleteAddress_t there = address;
        there.memorySpace = link->childIndex;
        return link->childInterface->TUVOTranslateAddress(there);
    }
    return result;
}

// ---- notifications ----

void TUVOBase::callbackModeChangeRun()
{
    callbackObj.modeChange(1, 0);
}

void TUVOBase::callbackModeChangeStop()
{
    // The stop that ends a step; the step breakpoint's own hit stays silent.
    if (stepBreakpointId != 0xFFFFFFFF)
        endSingleStep();
    callbackObj.modeChange(0, 0);
}

void TUVOBase::callbackKillInterface()
{
    callbackObj.killInterface();
}

void TUVOBase::callbackMessage(const std::string& text)
{
    if (callbackObj.hasListenerFor(CallbackObj::FLAG_MESSAGE))
        callbackObj.message(text.c_str());
}

void TUVOBase::callbackReset(uint32_t)
{
    callbackObj.modeChange(5, 0);
}

void TUVOBase::notifyModeChange(uint32_t mode, uint32_t breakpointId)
{
    callbackObj.modeChange(mode, breakpointId);
}

void TUVOBase::simShutdown()
{
    if (!simExecControl.simShutdown.isUnbound())
        simExecControl.simShutdown();
}

void TUVOBase::tuvoRefresh(uint32_t reason)
{
    if (refreshGuard > 0)
        return;
    ++refreshGuard;
    uint32_t mode = 1;
    if (TUVOExecGetMode(&mode) == eslapi::TUVO_STATUS_OK && mode == 0)
        callbackObj.refresh(reason);
    --refreshGuard;
}

void TUVOBase::breakpointHit(uint32_t breakpointId)
{
    if (breakpointId != stepBreakpointId)
        callbackObj.modeChange(2, breakpointId);
}

void TUVOBase::notifyValueChange(uint32_t value, uint32_t, uint64_t argument)
{
    if (value == lastNotifiedValue)
        return;
    lastNotifiedValue = value;
    callbackObj.notifyAllRequest(2, &argument, value, nullptr);
}

void TUVOBase::stopSimulation()
{
    if (!simExecControl.stop.isUnbound())
        simExecControl.stop();
}

} // namespace ke
