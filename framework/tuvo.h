#pragma once
// The debug interface of a component, obtained as "eslapi.TUVO2"
// (revision 0) through eslapi::CAInterface. Every operation answers a
// TUVOReturn_t code (0 success) unless its declaration says otherwise. The
// declaration order is the interface's operation order.

#include "framework/ca_interface.h"
#include "framework/tuvo_breakpoint_types.h"
#include "framework/tuvo_exec_types.h"
#include "framework/tuvo_memory_types.h"
#include "framework/tuvo_register_types.h"
#include "framework/tuvo_target_features.h"
#include "framework/tuvo_types.h"

#include <cstdint>

namespace eslapi {

class TUVOCallbackObj;
class TUVODisassembler;

class TUVO : public CAInterface {
public:
    static const char* IFNAME() { return "eslapi.TUVO2"; }
    static uint32_t IFREVISION() { return 0; }

    // Interface, features, callbacks, commands, target information.
    virtual TUVOReturn_t TUVOXfaceGetFeatures(TUVOTargetFeatures_t* features) = 0;
    virtual TUVOReturn_t TUVOXfaceGetError(uint32_t bufferSize, uint32_t* actualLength, char* buffer) = 0;
    // `enableFlags` points to TUVOCallbackObj::FLAG_COUNT flags.
    virtual TUVOReturn_t TUVOXfaceAddCallback(TUVOCallbackObj* callback, const bool* enableFlags) = 0;
    virtual TUVOReturn_t TUVOXfaceRemoveCallback(TUVOCallbackObj* callback) = 0;
    virtual TUVOReturn_t TUVOXfaceBypass(uint32_t commandLength, const char* command, uint32_t responseLength,
                                         char* response) = 0;
    virtual TUVOReturn_t TUVOGetTargetInfo(TUVOTargetInfo_t* info) = 0;

    // Parameters.
    virtual TUVOReturn_t TUVOGetParameters(uint32_t startIndex, uint32_t desiredCount, uint32_t* actualCount,
                                           TUVOParameterInfo_t* params) = 0;
    virtual TUVOReturn_t TUVOGetParameterInfo(const char* name, TUVOParameterInfo_t* param) = 0;
    virtual TUVOReturn_t TUVOGetParameterValues(uint32_t count, uint32_t* actualCount,
                                                TUVOParameterValue_t* values) = 0;
    virtual TUVOReturn_t TUVOSetParameters(uint32_t count, TUVOParameterValue_t* values,
                                           TUVOFactoryErrorMessage_t* error) = 0;

    // Execution control.
    virtual TUVOReturn_t TUVOExecGetModes(uint32_t startIndex, uint32_t desiredCount, uint32_t* actualCount,
                                          TUVOExecMode_t* modes) = 0;
    virtual TUVOReturn_t TUVOExecGetResetLevels(uint32_t startIndex, uint32_t desiredCount, uint32_t* actualCount,
                                                TUVOResetLevel_t* levels) = 0;
    virtual TUVOReturn_t TUVOExecSetMode(uint32_t mode) = 0;
    virtual TUVOReturn_t TUVOExecGetMode(uint32_t* mode) = 0;
    virtual TUVOReturn_t TUVOExecSingleStep(uint32_t count, bool stepCycles, bool stepOver) = 0;
    virtual TUVOReturn_t TUVOExecReset(uint32_t level) = 0;
    virtual TUVOReturn_t TUVOExecContinue() = 0;
    virtual TUVOReturn_t TUVOExecStop() = 0;
    virtual TUVOReturn_t TUVOReserved1() = 0;
    virtual TUVOReturn_t TUVOReserved2() = 0;
    virtual TUVOReturn_t TUVOReserved3() = 0;
    virtual TUVOReturn_t TUVOReserved4() = 0;
    virtual TUVOReturn_t TUVOExecLoadApplication(const char* fileName, bool loadData, bool verbose,
                                                 const char* parameters) = 0;
    virtual TUVOReturn_t TUVOReserved5() = 0;
    virtual TUVOReturn_t TUVOExecGetApplications(uint32_t startIndex, uint32_t endIndex, uint32_t* actualCount,
                                                 char* names, uint32_t namesLength, char* parameters,
                                                 uint32_t parametersLength) = 0;
    virtual TUVOReturn_t TUVOGetInstructionCount(uint64_t* count) = 0;
    virtual TUVOReturn_t TUVOGetCycleCount(uint64_t* count, bool systemCycles) = 0;

    // Registers. A group id of 0xFFFFFFFF asks for all registers.
    virtual TUVOReturn_t TUVORegGetGroups(uint32_t startIndex, uint32_t desiredCount, uint32_t* actualCount,
                                          TUVORegisterGroup_t* groups) = 0;
    virtual TUVOReturn_t TUVORegGetMap(uint32_t groupId, uint32_t startIndex, uint32_t desiredCount,
                                       uint32_t* actualCount, TUVORegisterInfo_t* registers) = 0;
    virtual TUVOReturn_t TUVORegGetCompound(uint32_t regNumber, uint32_t startIndex, uint32_t desiredCount,
                                            uint32_t* actualCount, uint32_t* regNumbers) = 0;
    virtual TUVOReturn_t TUVORegWrite(uint32_t count, TUVORegisterValue_t* values, uint32_t* actualCount,
                                      uint8_t doSideEffects) = 0;
    virtual TUVOReturn_t TUVORegRead(uint32_t count, TUVORegisterValue_t* values, uint32_t* actualCount,
                                     uint8_t doSideEffects) = 0;
    // The program counter; `valid` tells whether it could be read.
    virtual uint64_t TUVOGetPCValid(bool* valid) = 0;
    virtual uint64_t TUVOGetPC() = 0;
    virtual TUVOReturn_t TUVOReserved6() = 0;

    // Memory. Addresses and counts are in units of the memory space.
    virtual TUVOReturn_t TUVOMemGetSpaces(uint32_t startIndex, uint32_t desiredCount, uint32_t* actualCount,
                                          TUVOMemorySpaceInfo_t* spaces) = 0;
    virtual TUVOReturn_t TUVOMemGetBlocks(uint32_t memorySpace, uint32_t startIndex, uint32_t desiredCount,
                                          uint32_t* actualCount, TUVOMemoryBlockInfo_t* blocks) = 0;
    virtual TUVOReturn_t TUVOMemWrite(const TUVOCompleteAddress_t& startAddress, uint32_t unitCount,
                                      uint32_t unitSizeInBytes, const uint8_t* data, uint32_t* actualCount,
                                      uint8_t doSideEffects) = 0;
    virtual TUVOReturn_t TUVOMemRead(const TUVOCompleteAddress_t& startAddress, uint32_t unitCount,
                                     uint32_t unitSizeInBytes, uint8_t* data, uint32_t* actualCount,
                                     uint8_t doSideEffects) = 0;
    virtual TUVOReturn_t TUVOReserved7() = 0;

    // Breakpoints.
    virtual TUVOReturn_t TUVOBptGetList(uint32_t startIndex, uint32_t desiredCount, uint32_t* actualCount,
                                        TUVOBptDescription_t* breakpoints) = 0;
    virtual TUVOReturn_t TUVOBptRead(uint32_t breakpointId, TUVOBptRequest_t* request) = 0;
    virtual TUVOReturn_t TUVOBptSet(TUVOBptRequest_t* request, uint32_t* breakpointId) = 0;
    virtual TUVOReturn_t TUVOBptClear(uint32_t breakpointId) = 0;
    virtual TUVOReturn_t TUVOBptConfigure(uint32_t breakpointId, TUVOBptConfigure_t configuration) = 0;
    virtual TUVOReturn_t TUVOReserved8() = 0;
    virtual TUVOReturn_t TUVOReserved9() = 0;
    virtual TUVOReturn_t TUVOReserved10() = 0;

    // Disassembler (or null) and address translation.
    virtual TUVODisassembler* TUVOGetDisassembler() = 0;
    virtual TUVOCompleteAddress_t TUVOTranslateAddress(const TUVOCompleteAddress_t& address) = 0;
    virtual TUVOCompleteAddress_t TUVOReservedAddress(const TUVOCompleteAddress_t& address) = 0;
};

} // namespace eslapi
