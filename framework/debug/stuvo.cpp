#include "framework/debug/stuvo.h"

#include "framework/debug/tuvo_base.h"

namespace ke {

eslapi::CAInterface* STUVO::ObtainInterface(const char* ifName, uint32_t minRev, uint32_t* actualRev)
{
    return target_->ObtainInterface(ifName, minRev, actualRev);
}

eslapi::TUVOReturn_t STUVO::TUVOXfaceGetFeatures(eslapi::TUVOTargetFeatures_t* features)
{
    return target_->TUVOXfaceGetFeatures(features);
}

eslapi::TUVOReturn_t STUVO::TUVOXfaceGetError(uint32_t bufferSize, uint32_t* actualLength, char* buffer)
{
    return target_->TUVOXfaceGetError(bufferSize, actualLength, buffer);
}

eslapi::TUVOReturn_t STUVO::TUVOGetTargetInfo(eslapi::TUVOTargetInfo_t* info)
{
    return target_->TUVOGetTargetInfo(info);
}

eslapi::TUVOReturn_t STUVO::TUVOGetParameters(uint32_t startIndex, uint32_t desiredCount, uint32_t* actualCount,
                                              eslapi::TUVOParameterInfo_t* params)
{
    return target_->TUVOGetParameters(startIndex, desiredCount, actualCount, params);
}

eslapi::TUVOReturn_t STUVO::TUVOGetParameterInfo(const char* name, eslapi::TUVOParameterInfo_t* param)
{
    return target_->TUVOGetParameterInfo(name, param);
}

eslapi::TUVOReturn_t STUVO::TUVOGetParameterValues(uint32_t count, uint32_t* actualCount,
                                                   eslapi::TUVOParameterValue_t* values)
{
    return target_->TUVOGetParameterValues(count, actualCount, values);
}

eslapi::TUVOReturn_t STUVO::TUVOSetParameters(uint32_t count, eslapi::TUVOParameterValue_t* values,
                                              eslapi::TUVOFactoryErrorMessage_t* error)
{
    return target_->TUVOSetParameters(count, values, error);
}

eslapi::TUVOReturn_t STUVO::TUVOExecStop()
{
    target_->stopSimulation();
    return eslapi::TUVO_STATUS_OK;
}

eslapi::TUVOReturn_t STUVO::TUVOGetInstructionCount(uint64_t* count)
{
    return target_->TUVOGetInstructionCount(count);
}

eslapi::TUVOReturn_t STUVO::TUVORegGetGroups(uint32_t startIndex, uint32_t desiredCount, uint32_t* actualCount,
                                             eslapi::TUVORegisterGroup_t* groups)
{
    return target_->TUVORegGetGroups(startIndex, desiredCount, actualCount, groups);
}

eslapi::TUVOReturn_t STUVO::TUVORegGetMap(uint32_t groupId, uint32_t startIndex, uint32_t desiredCount,
                                          uint32_t* actualCount, eslapi::TUVORegisterInfo_t* registers)
{
    return target_->TUVORegGetMap(groupId, startIndex, desiredCount, actualCount, registers);
}

eslapi::TUVOReturn_t STUVO::TUVORegGetCompound(uint32_t regNumber, uint32_t startIndex, uint32_t desiredCount,
                                               uint32_t* actualCount, uint32_t* regNumbers)
{
    return target_->TUVORegGetCompound(regNumber, startIndex, desiredCount, actualCount, regNumbers);
}

eslapi::TUVOReturn_t STUVO::TUVORegWrite(uint32_t count, eslapi::TUVORegisterValue_t* values, uint32_t* actualCount,
                                         uint8_t doSideEffects)
{
    return target_->TUVORegWrite(count, values, actualCount, doSideEffects);
}

eslapi::TUVOReturn_t STUVO::TUVORegRead(uint32_t count, eslapi::TUVORegisterValue_t* values, uint32_t* actualCount,
                                        uint8_t doSideEffects)
{
    return target_->TUVORegRead(count, values, actualCount, doSideEffects);
}

uint64_t STUVO::TUVOGetPCValid(bool* valid)
{
    return target_->TUVOGetPCValid(valid);
}

uint64_t STUVO::TUVOGetPC()
{
    return target_->TUVOGetPC();
}

eslapi::TUVOReturn_t STUVO::TUVOMemGetSpaces(uint32_t startIndex, uint32_t desiredCount, uint32_t* actualCount,
                                             eslapi::TUVOMemorySpaceInfo_t* spaces)
{
    return target_->TUVOMemGetSpaces(startIndex, desiredCount, actualCount, spaces);
}

eslapi::TUVOReturn_t STUVO::TUVOMemGetBlocks(uint32_t memorySpace, uint32_t startIndex, uint32_t desiredCount,
                                             uint32_t* actualCount, eslapi::TUVOMemoryBlockInfo_t* blocks)
{
    return target_->TUVOMemGetBlocks(memorySpace, startIndex, desiredCount, actualCount, blocks);
}

// While the simulation runs, only the simulation thread may touch the
// component's memory: the debug object's own operation hands the access
// over (and runs it at once when called on that thread).
eslapi::TUVOReturn_t STUVO::TUVOMemWrite(const eslapi::TUVOCompleteAddress_t& startAddress, uint32_t unitCount,
                                         uint32_t unitSizeInBytes, const uint8_t* data, uint32_t* actualCount,
                                         uint8_t doSideEffects)
{
    if (target_->isSimulationRunning())
        return target_->TUVOMemWrite(startAddress, unitCount, unitSizeInBytes, data, actualCount, doSideEffects);
    return target_->MemWriteImpl(startAddress, unitCount, unitSizeInBytes, data, actualCount, doSideEffects);
}

eslapi::TUVOReturn_t STUVO::TUVOMemRead(const eslapi::TUVOCompleteAddress_t& startAddress, uint32_t unitCount,
                                        uint32_t unitSizeInBytes, uint8_t* data, uint32_t* actualCount,
                                        uint8_t doSideEffects)
{
    if (target_->isSimulationRunning())
        return target_->TUVOMemRead(startAddress, unitCount, unitSizeInBytes, data, actualCount, doSideEffects);
    return target_->MemReadImpl(startAddress, unitCount, unitSizeInBytes, data, actualCount, doSideEffects);
}

eslapi::TUVOReturn_t STUVO::TUVOBptGetList(uint32_t startIndex, uint32_t desiredCount, uint32_t* actualCount,
                                           eslapi::TUVOBptDescription_t* breakpoints)
{
    return target_->TUVOBptGetList(startIndex, desiredCount, actualCount, breakpoints);
}

eslapi::TUVOReturn_t STUVO::TUVOBptRead(uint32_t breakpointId, eslapi::TUVOBptRequest_t* request)
{
    return target_->TUVOBptRead(breakpointId, request);
}

eslapi::TUVOReturn_t STUVO::TUVOBptSet(eslapi::TUVOBptRequest_t* request, uint32_t* breakpointId)
{
    return target_->TUVOBptSet(request, breakpointId);
}

eslapi::TUVOReturn_t STUVO::TUVOBptClear(uint32_t breakpointId)
{
    return target_->TUVOBptClear(breakpointId);
}

eslapi::TUVOReturn_t STUVO::TUVOBptConfigure(uint32_t breakpointId, eslapi::TUVOBptConfigure_t configuration)
{
    return target_->TUVOBptConfigure(breakpointId, configuration);
}

eslapi::TUVODisassembler* STUVO::TUVOGetDisassembler()
{
    // What the debug object offers under that name is a disassembler.
    return reinterpret_cast<eslapi::TUVODisassembler*>(
        target_->ObtainInterface("eslapi.STUVODisassembler2", 0, nullptr));
}

} // namespace ke
