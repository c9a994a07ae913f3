#include "framework/debug/tuvo2_proxy.h"

namespace eslapi {

TUVO2Proxy::TUVO2Proxy(TUVO* target) : target(target) {}

TUVO2Proxy::~TUVO2Proxy() = default;

CAInterface* TUVO2Proxy::ObtainInterface(const char* ifName, uint32_t minRev, uint32_t* actualRev)
{
    return target->ObtainInterface(ifName, minRev, actualRev);
}

TUVOReturn_t TUVO2Proxy::TUVOXfaceGetFeatures(TUVOTargetFeatures_t* features)
{
    return target->TUVOXfaceGetFeatures(features);
}

TUVOReturn_t TUVO2Proxy::TUVOXfaceGetError(uint32_t bufferSize, uint32_t* actualLength, char* buffer)
{
    return target->TUVOXfaceGetError(bufferSize, actualLength, buffer);
}

TUVOReturn_t TUVO2Proxy::TUVOXfaceAddCallback(TUVOCallbackObj* callback, const bool* enableFlags)
{
    return target->TUVOXfaceAddCallback(callback, enableFlags);
}

TUVOReturn_t TUVO2Proxy::TUVOXfaceRemoveCallback(TUVOCallbackObj* callback)
{
    return target->TUVOXfaceRemoveCallback(callback);
}

TUVOReturn_t TUVO2Proxy::TUVOXfaceBypass(uint32_t commandLength, const char* command, uint32_t responseLength,
                                         char* response)
{
    return target->TUVOXfaceBypass(commandLength, command, responseLength, response);
}

TUVOReturn_t TUVO2Proxy::TUVOGetTargetInfo(TUVOTargetInfo_t* info)
{
    return target->TUVOGetTargetInfo(info);
}

TUVOReturn_t TUVO2Proxy::TUVOGetParameters(uint32_t startIndex, uint32_t desiredCount, uint32_t* actualCount,
                                           TUVOParameterInfo_t* params)
{
    return target->TUVOGetParameters(startIndex, desiredCount, actualCount, params);
}

TUVOReturn_t TUVO2Proxy::TUVOGetParameterInfo(const char* name, TUVOParameterInfo_t* param)
{
    return target->TUVOGetParameterInfo(name, param);
}

TUVOReturn_t TUVO2Proxy::TUVOGetParameterValues(uint32_t count, uint32_t* actualCount, TUVOParameterValue_t* values)
{
    return target->TUVOGetParameterValues(count, actualCount, values);
}

TUVOReturn_t TUVO2Proxy::TUVOSetParameters(uint32_t count, TUVOParameterValue_t* values,
                                           TUVOFactoryErrorMessage_t* error)
{
    return target->TUVOSetParameters(count, values, error);
}

TUVOReturn_t TUVO2Proxy::TUVOExecGetModes(uint32_t startIndex, uint32_t desiredCount, uint32_t* actualCount,
                                          TUVOExecMode_t* modes)
{
    return target->TUVOExecGetModes(startIndex, desiredCount, actualCount, modes);
}

TUVOReturn_t TUVO2Proxy::TUVOExecGetResetLevels(uint32_t startIndex, uint32_t desiredCount, uint32_t* actualCount,
                                                TUVOResetLevel_t* levels)
{
    return target->TUVOExecGetResetLevels(startIndex, desiredCount, actualCount, levels);
}

TUVOReturn_t TUVO2Proxy::TUVOExecSetMode(uint32_t mode)
{
    return target->TUVOExecSetMode(mode);
}

TUVOReturn_t TUVO2Proxy::TUVOExecGetMode(uint32_t* mode)
{
    return target->TUVOExecGetMode(mode);
}

TUVOReturn_t TUVO2Proxy::TUVOExecSingleStep(uint32_t count, bool stepCycles, bool stepOver)
{
    return target->TUVOExecSingleStep(count, stepCycles, stepOver);
}

TUVOReturn_t TUVO2Proxy::TUVOExecReset(uint32_t level)
{
    return target->TUVOExecReset(level);
}

TUVOReturn_t TUVO2Proxy::TUVOExecContinue()
{
    return target->TUVOExecContinue();
}

TUVOReturn_t TUVO2Proxy::TUVOExecStop()
{
    return target->TUVOExecStop();
}

TUVOReturn_t TUVO2Proxy::TUVOReserved1()
{
    return target->TUVOReserved1();
}

TUVOReturn_t TUVO2Proxy::TUVOReserved2()
{
    return target->TUVOReserved2();
}

TUVOReturn_t TUVO2Proxy::TUVOReserved3()
{
    return target->TUVOReserved3();
}

TUVOReturn_t TUVO2Proxy::TUVOReserved4()
{
    return target->TUVOReserved4();
}

TUVOReturn_t TUVO2Proxy::TUVOExecLoadApplication(const char* fileName, bool loadData, bool verbose,
                                                 const char* parameters)
{
    return target->TUVOExecLoadApplication(fileName, loadData, verbose, parameters);
}

TUVOReturn_t TUVO2Proxy::TUVOReserved5()
{
    return target->TUVOReserved5();
}

TUVOReturn_t TUVO2Proxy::TUVOExecGetApplications(uint32_t startIndex, uint32_t endIndex, uint32_t* actualCount,
                                                 char* names, uint32_t namesLength, char* parameters,
                                                 uint32_t parametersLength)
{
    return target->TUVOExecGetApplications(startIndex, endIndex, actualCount, names, namesLength, parameters,
                                           parametersLength);
}

TUVOReturn_t TUVO2Proxy::TUVOGetInstructionCount(uint64_t* count)
{
    return target->TUVOGetInstructionCount(count);
}

TUVOReturn_t TUVO2Proxy::TUVOGetCycleCount(uint64_t* count, bool systemCycles)
{
    return target->TUVOGetCycleCount(count, systemCycles);
}

TUVOReturn_t TUVO2Proxy::TUVORegGetGroups(uint32_t startIndex, uint32_t desiredCount, uint32_t* actualCount,
                                          TUVORegisterGroup_t* groups)
{
    return target->TUVORegGetGroups(startIndex, desiredCount, actualCount, groups);
}

TUVOReturn_t TUVO2Proxy::TUVORegGetMap(uint32_t groupId, uint32_t startIndex, uint32_t desiredCount,
                                       uint32_t* actualCount, TUVORegisterInfo_t* registers)
{
    return target->TUVORegGetMap(groupId, startIndex, desiredCount, actualCount, registers);
}

TUVOReturn_t TUVO2Proxy::TUVORegGetCompound(uint32_t regNumber, uint32_t startIndex, uint32_t desiredCount,
                                            uint32_t* actualCount, uint32_t* regNumbers)
{
    return target->TUVORegGetCompound(regNumber, startIndex, desiredCount, actualCount, regNumbers);
}

TUVOReturn_t TUVO2Proxy::TUVORegWrite(uint32_t count, TUVORegisterValue_t* values, uint32_t* actualCount,
                                      uint8_t doSideEffects)
{
    return target->TUVORegWrite(count, values, actualCount, doSideEffects);
}

TUVOReturn_t TUVO2Proxy::TUVORegRead(uint32_t count, TUVORegisterValue_t* values, uint32_t* actualCount,
                                     uint8_t doSideEffects)
{
    return target->TUVORegRead(count, values, actualCount, doSideEffects);
}

uint64_t TUVO2Proxy::TUVOGetPCValid(bool* valid)
{
    return target->TUVOGetPCValid(valid);
}

uint64_t TUVO2Proxy::TUVOGetPC()
{
    return target->TUVOGetPC();
}

TUVOReturn_t TUVO2Proxy::TUVOReserved6()
{
    return target->TUVOReserved6();
}

TUVOReturn_t TUVO2Proxy::TUVOMemGetSpaces(uint32_t startIndex, uint32_t desiredCount, uint32_t* actualCount,
                                          TUVOMemorySpaceInfo_t* spaces)
{
    return target->TUVOMemGetSpaces(startIndex, desiredCount, actualCount, spaces);
}

TUVOReturn_t TUVO2Proxy::TUVOMemGetBlocks(uint32_t memorySpace, uint32_t startIndex, uint32_t desiredCount,
                                          uint32_t* actualCount, TUVOMemoryBlockInfo_t* blocks)
{
    return target->TUVOMemGetBlocks(memorySpace, startIndex, desiredCount, actualCount, blocks);
}

TUVOReturn_t TUVO2Proxy::TUVOMemWrite(const TUVOCompleteAddress_t& startAddress, uint32_t unitCount,
                                      uint32_t unitSizeInBytes, const uint8_t* data, uint32_t* actualCount,
                                      uint8_t doSideEffects)
{
    return target->TUVOMemWrite(startAddress, unitCount, unitSizeInBytes, data, actualCount, doSideEffects);
}

TUVOReturn_t TUVO2Proxy::TUVOMemRead(const TUVOCompleteAddress_t& startAddress, uint32_t unitCount,
                                     uint32_t unitSizeInBytes, uint8_t* data, uint32_t* actualCount,
                                     uint8_t doSideEffects)
{
    return target->TUVOMemRead(startAddress, unitCount, unitSizeInBytes, data, actualCount, doSideEffects);
}

TUVOReturn_t TUVO2Proxy::TUVOReserved7()
{
    return target->TUVOReserved7();
}

TUVOReturn_t TUVO2Proxy::TUVOBptGetList(uint32_t startIndex, uint32_t desiredCount, uint32_t* actualCount,
                                        TUVOBptDescription_t* breakpoints)
{
    return target->TUVOBptGetList(startIndex, desiredCount, actualCount, breakpoints);
}

TUVOReturn_t TUVO2Proxy::TUVOBptRead(uint32_t breakpointId, TUVOBptRequest_t* request)
{
    return target->TUVOBptRead(breakpointId, request);
}

TUVOReturn_t TUVO2Proxy::TUVOBptSet(TUVOBptRequest_t* request, uint32_t* breakpointId)
{
    return target->TUVOBptSet(request, breakpointId);
}

TUVOReturn_t TUVO2Proxy::TUVOBptClear(uint32_t breakpointId)
{
    return target->TUVOBptClear(breakpointId);
}

TUVOReturn_t TUVO2Proxy::TUVOBptConfigure(uint32_t breakpointId, TUVOBptConfigure_t configuration)
{
    return target->TUVOBptConfigure(breakpointId, configuration);
}

TUVOReturn_t TUVO2Proxy::TUVOReserved8()
{
    // The one operation a proxy never passes on.
    return TUVO_STATUS_CMD_NOT_SUPPORTED;
}

TUVOReturn_t TUVO2Proxy::TUVOReserved9()
{
    return target->TUVOReserved9();
}

TUVOReturn_t TUVO2Proxy::TUVOReserved10()
{
    return target->TUVOReserved10();
}

TUVODisassembler* TUVO2Proxy::TUVOGetDisassembler()
{
    return target->TUVOGetDisassembler();
}

TUVOCompleteAddress_t TUVO2Proxy::TUVOTranslateAddress(const TUVOCompleteAddress_t& address)
{
    return target->TUVOTranslateAddress(address);
}

TUVOCompleteAddress_t TUVO2Proxy::TUVOReservedAddress(const TUVOCompleteAddress_t& address)
{
    return target->TUVOReservedAddress(address);
}

} // namespace eslapi
