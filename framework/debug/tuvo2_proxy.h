#pragma once
// A debug interface that passes every call on to another one, the interface
// lookup included (asking a proxy for an interface yields the target's), and
// answers what the target answers. The target is borrowed and must outlive
// the proxy.

#include "framework/tuvo.h"

namespace eslapi {

class TUVO2Proxy : public TUVO {
public:
    explicit TUVO2Proxy(TUVO* target);
    ~TUVO2Proxy() override;

    TUVO2Proxy(const TUVO2Proxy&) = delete;
    TUVO2Proxy& operator=(const TUVO2Proxy&) = delete;

    TUVO* getTarget() const { return target; }

    CAInterface* ObtainInterface(const char* ifName, uint32_t minRev, uint32_t* actualRev) override;
    TUVOReturn_t TUVOXfaceGetFeatures(TUVOTargetFeatures_t* features) override;
    TUVOReturn_t TUVOXfaceGetError(uint32_t bufferSize, uint32_t* actualLength, char* buffer) override;
    TUVOReturn_t TUVOXfaceAddCallback(TUVOCallbackObj* callback, const bool* enableFlags) override;
    TUVOReturn_t TUVOXfaceRemoveCallback(TUVOCallbackObj* callback) override;
    TUVOReturn_t TUVOXfaceBypass(uint32_t commandLength, const char* command, uint32_t responseLength,
                                 char* response) override;
    TUVOReturn_t TUVOGetTargetInfo(TUVOTargetInfo_t* info) override;
    TUVOReturn_t TUVOGetParameters(uint32_t startIndex, uint32_t desiredCount, uint32_t* actualCount,
                                   TUVOParameterInfo_t* params) override;
    TUVOReturn_t TUVOGetParameterInfo(const char* name, TUVOParameterInfo_t* param) override;
    TUVOReturn_t TUVOGetParameterValues(uint32_t count, uint32_t* actualCount, TUVOParameterValue_t* values) override;
    TUVOReturn_t TUVOSetParameters(uint32_t count, TUVOParameterValue_t* values,
                                   TUVOFactoryErrorMessage_t* error) override;
    TUVOReturn_t TUVOExecGetModes(uint32_t startIndex, uint32_t desiredCount, uint32_t* actualCount,
                                  TUVOExecMode_t* modes) override;
    TUVOReturn_t TUVOExecGetResetLevels(uint32_t startIndex, uint32_t desiredCount, uint32_t* actualCount,
                                        TUVOResetLevel_t* levels) override;
    TUVOReturn_t TUVOExecSetMode(uint32_t mode) override;
    TUVOReturn_t TUVOExecGetMode(uint32_t* mode) override;
    TUVOReturn_t TUVOExecSingleStep(uint32_t count, bool stepCycles, bool stepOver) override;
    TUVOReturn_t TUVOExecReset(uint32_t level) override;
    TUVOReturn_t TUVOExecContinue() override;
    TUVOReturn_t TUVOExecStop() override;
    TUVOReturn_t TUVOReserved1() override;
    TUVOReturn_t TUVOReserved2() override;
    TUVOReturn_t TUVOReserved3() override;
    TUVOReturn_t TUVOReserved4() override;
    TUVOReturn_t TUVOExecLoadApplication(const char* fileName, bool loadData, bool verbose,
                                         const char* parameters) override;
    TUVOReturn_t TUVOReserved5() override;
    TUVOReturn_t TUVOExecGetApplications(uint32_t startIndex, uint32_t endIndex, uint32_t* actualCount, char* names,
                                         uint32_t namesLength, char* parameters, uint32_t parametersLength) override;
    TUVOReturn_t TUVOGetInstructionCount(uint64_t* count) override;
    TUVOReturn_t TUVOGetCycleCount(uint64_t* count, bool systemCycles) override;
    TUVOReturn_t TUVORegGetGroups(uint32_t startIndex, uint32_t desiredCount, uint32_t* actualCount,
                                  TUVORegisterGroup_t* groups) override;
    TUVOReturn_t TUVORegGetMap(uint32_t groupId, uint32_t startIndex, uint32_t desiredCount, uint32_t* actualCount,
                               TUVORegisterInfo_t* registers) override;
    TUVOReturn_t TUVORegGetCompound(uint32_t regNumber, uint32_t startIndex, uint32_t desiredCount,
                                    uint32_t* actualCount, uint32_t* regNumbers) override;
    TUVOReturn_t TUVORegWrite(uint32_t count, TUVORegisterValue_t* values, uint32_t* actualCount,
                              uint8_t doSideEffects) override;
    TUVOReturn_t TUVORegRead(uint32_t count, TUVORegisterValue_t* values, uint32_t* actualCount,
                             uint8_t doSideEffects) override;
    uint64_t TUVOGetPCValid(bool* valid) override;
    uint64_t TUVOGetPC() override;
    TUVOReturn_t TUVOReserved6() override;
    TUVOReturn_t TUVOMemGetSpaces(uint32_t startIndex, uint32_t desiredCount, uint32_t* actualCount,
                                  TUVOMemorySpaceInfo_t* spaces) override;
    TUVOReturn_t TUVOMemGetBlocks(uint32_t memorySpace, uint32_t startIndex, uint32_t desiredCount,
                                  uint32_t* actualCount, TUVOMemoryBlockInfo_t* blocks) override;
    TUVOReturn_t TUVOMemWrite(const TUVOCompleteAddress_t& startAddress, uint32_t unitCount, uint32_t unitSizeInBytes,
                              const uint8_t* data, uint32_t* actualCount, uint8_t doSideEffects) override;
    TUVOReturn_t TUVOMemRead(const TUVOCompleteAddress_t& startAddress, uint32_t unitCount, uint32_t unitSizeInBytes,
                             uint8_t* data, uint32_t* actualCount, uint8_t doSideEffects) override;
    TUVOReturn_t TUVOReserved7() override;
    TUVOReturn_t TUVOBptGetList(uint32_t startIndex, uint32_t desiredCount, uint32_t* actualCount,
                                TUVOBptDescription_t* breakpoints) override;
    TUVOReturn_t TUVOBptRead(uint32_t breakpointId, TUVOBptRequest_t* request) override;
    TUVOReturn_t TUVOBptSet(TUVOBptRequest_t* request, uint32_t* breakpointId) override;
    TUVOReturn_t TUVOBptClear(uint32_t breakpointId) override;
    TUVOReturn_t TUVOBptConfigure(uint32_t breakpointId, TUVOBptConfigure_t configuration) override;
    TUVOReturn_t TUVOReserved8() override;
    TUVOReturn_t TUVOReserved9() override;
    TUVOReturn_t TUVOReserved10() override;
    TUVODisassembler* TUVOGetDisassembler() override;
    TUVOCompleteAddress_t TUVOTranslateAddress(const TUVOCompleteAddress_t& address) override;
    TUVOCompleteAddress_t TUVOReservedAddress(const TUVOCompleteAddress_t& address) override;

protected:
    TUVO* target;
};

} // namespace eslapi
