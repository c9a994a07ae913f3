#pragma once
// A debug interface that supports nothing: every operation answers 4, the
// program-counter reads answer 0, the lookups answer null and the two
// address operations the empty record. A base for reduced views and fakes.

#include "framework/tuvo.h"

class TUVOAllUnsupported : public eslapi::TUVO {
public:
    eslapi::CAInterface* ObtainInterface(const char* ifName, uint32_t minRev, uint32_t* actualRev) override;

    eslapi::TUVOReturn_t TUVOXfaceGetFeatures(eslapi::TUVOTargetFeatures_t* features) override;
    eslapi::TUVOReturn_t TUVOXfaceGetError(uint32_t bufferSize, uint32_t* actualLength, char* buffer) override;
    eslapi::TUVOReturn_t TUVOXfaceAddCallback(eslapi::TUVOCallbackObj* callback, const bool* enableFlags) override;
    eslapi::TUVOReturn_t TUVOXfaceRemoveCallback(eslapi::TUVOCallbackObj* callback) override;
    eslapi::TUVOReturn_t TUVOXfaceBypass(uint32_t commandLength, const char* command, uint32_t responseLength,
                                         char* response) override;
    eslapi::TUVOReturn_t TUVOGetTargetInfo(eslapi::TUVOTargetInfo_t* info) override;
    eslapi::TUVOReturn_t TUVOGetParameters(uint32_t startIndex, uint32_t desiredCount, uint32_t* actualCount,
                                           eslapi::TUVOParameterInfo_t* params) override;
    eslapi::TUVOReturn_t TUVOGetParameterInfo(const char* name, eslapi::TUVOParameterInfo_t* param) override;
    eslapi::TUVOReturn_t TUVOGetParameterValues(uint32_t count, uint32_t* actualCount,
                                                eslapi::TUVOParameterValue_t* values) override;
    eslapi::TUVOReturn_t TUVOSetParameters(uint32_t count, eslapi::TUVOParameterValue_t* values,
                                           eslapi::TUVOFactoryErrorMessage_t* error) override;
    eslapi::TUVOReturn_t TUVOExecGetModes(uint32_t startIndex, uint32_t desiredCount, uint32_t* actualCount,
                                          eslapi::TUVOExecMode_t* modes) override;
    eslapi::TUVOReturn_t TUVOExecGetResetLevels(uint32_t startIndex, uint32_t desiredCount, uint32_t* actualCount,
                                                eslapi::TUVOResetLevel_t* levels) override;
    eslapi::TUVOReturn_t TUVOExecSetMode(uint32_t mode) override;
    eslapi::TUVOReturn_t TUVOExecGetMode(uint32_t* mode) override;
    eslapi::TUVOReturn_t TUVOExecSingleStep(uint32_t count, bool stepCycles, bool stepOver) override;
    eslapi::TUVOReturn_t TUVOExecReset(uint32_t level) override;
    eslapi::TUVOReturn_t TUVOExecContinue() override;
    eslapi::TUVOReturn_t TUVOExecStop() override;
    eslapi::TUVOReturn_t TUVOReserved1() override;
    eslapi::TUVOReturn_t TUVOReserved2() override;
    eslapi::TUVOReturn_t TUVOReserved3() override;
    eslapi::TUVOReturn_t TUVOReserved4() override;
    eslapi::TUVOReturn_t TUVOExecLoadApplication(const char* fileName, bool loadData, bool verbose,
                                                 const char* parameters) override;
    eslapi::TUVOReturn_t TUVOReserved5() override;
    eslapi::TUVOReturn_t TUVOExecGetApplications(uint32_t startIndex, uint32_t endIndex, uint32_t* actualCount,
                                                 char* names, uint32_t namesLength, char* parameters,
                                                 uint32_t parametersLength) override;
    eslapi::TUVOReturn_t TUVOGetInstructionCount(uint64_t* count) override;
    eslapi::TUVOReturn_t TUVOGetCycleCount(uint64_t* count, bool systemCycles) override;
    eslapi::TUVOReturn_t TUVORegGetGroups(uint32_t startIndex, uint32_t desiredCount, uint32_t* actualCount,
                                          eslapi::TUVORegisterGroup_t* groups) override;
    eslapi::TUVOReturn_t TUVORegGetMap(uint32_t groupId, uint32_t startIndex, uint32_t desiredCount,
                                       uint32_t* actualCount, eslapi::TUVORegisterInfo_t* registers) override;
    eslapi::TUVOReturn_t TUVORegGetCompound(uint32_t regNumber, uint32_t startIndex, uint32_t desiredCount,
                                            uint32_t* actualCount, uint32_t* regNumbers) override;
    eslapi::TUVOReturn_t TUVORegWrite(uint32_t count, eslapi::TUVORegisterValue_t* values, uint32_t* actualCount,
                                      uint8_t doSideEffects) override;
    eslapi::TUVOReturn_t TUVORegRead(uint32_t count, eslapi::TUVORegisterValue_t* values, uint32_t* actualCount,
                                     uint8_t doSideEffects) override;
    uint64_t TUVOGetPCValid(bool* valid) override;
    uint64_t TUVOGetPC() override;
    eslapi::TUVOReturn_t TUVOReserved6() override;
    eslapi::TUVOReturn_t TUVOMemGetSpaces(uint32_t startIndex, uint32_t desiredCount, uint32_t* actualCount,
                                          eslapi::TUVOMemorySpaceInfo_t* spaces) override;
    eslapi::TUVOReturn_t TUVOMemGetBlocks(uint32_t memorySpace, uint32_t startIndex, uint32_t desiredCount,
                                          uint32_t* actualCount, eslapi::TUVOMemoryBlockInfo_t* blocks) override;
    eslapi::TUVOReturn_t TUVOMemWrite(const eslapi::TUVOCompleteAddress_t& startAddress, uint32_t unitCount,
                                      uint32_t unitSizeInBytes, const uint8_t* data, uint32_t* actualCount,
                                      uint8_t doSideEffects) override;
    eslapi::TUVOReturn_t TUVOMemRead(const eslapi::TUVOCompleteAddress_t& startAddress, uint32_t unitCount,
                                     uint32_t unitSizeInBytes, uint8_t* data, uint32_t* actualCount,
                                     uint8_t doSideEffects) override;
    eslapi::TUVOReturn_t TUVOReserved7() override;
    eslapi::TUVOReturn_t TUVOBptGetList(uint32_t startIndex, uint32_t desiredCount, uint32_t* actualCount,
                                        eslapi::TUVOBptDescription_t* breakpoints) override;
    eslapi::TUVOReturn_t TUVOBptRead(uint32_t breakpointId, eslapi::TUVOBptRequest_t* request) override;
    eslapi::TUVOReturn_t TUVOBptSet(eslapi::TUVOBptRequest_t* request, uint32_t* breakpointId) override;
    eslapi::TUVOReturn_t TUVOBptClear(uint32_t breakpointId) override;
    eslapi::TUVOReturn_t TUVOBptConfigure(uint32_t breakpointId, eslapi::TUVOBptConfigure_t configuration) override;
    eslapi::TUVOReturn_t TUVOReserved8() override;
    eslapi::TUVOReturn_t TUVOReserved9() override;
    eslapi::TUVOReturn_t TUVOReserved10() override;
    eslapi::TUVODisassembler* TUVOGetDisassembler() override;
    eslapi::TUVOCompleteAddress_t TUVOTranslateAddress(const eslapi::TUVOCompleteAddress_t& address) override;
    eslapi::TUVOCompleteAddress_t TUVOReservedAddress(const eslapi::TUVOCompleteAddress_t& address) override;
};
