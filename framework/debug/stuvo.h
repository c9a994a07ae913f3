#pragma once
// The reduced view of a debug object ("eslapi.STUVO2"): lookups, features,
// errors, target information, parameters, the instruction count,
// registers, memory and breakpoints pass on to the debug object; stopping
// goes to the simulation; everything else is unsupported. Memory accesses
// stay on the caller's thread while that cannot race the simulation (the
// simulation thread itself, or the simulation not running); otherwise
// they are handed to the simulation thread as the debug object's own are.

#include "framework/tuvo_all_unsupported.h"

namespace ke {

class TUVOBase;

class STUVO : public TUVOAllUnsupported {
public:
    static const char* IFNAME() { return "eslapi.STUVO2"; }
    static uint32_t IFREVISION() { return 0; }

    // `target` is borrowed and must outlive this view.
    explicit STUVO(TUVOBase* target) : target_(target) {}

    eslapi::CAInterface* ObtainInterface(const char* ifName, uint32_t minRev, uint32_t* actualRev) override;
    eslapi::TUVOReturn_t TUVOXfaceGetFeatures(eslapi::TUVOTargetFeatures_t* features) override;
    eslapi::TUVOReturn_t TUVOXfaceGetError(uint32_t bufferSize, uint32_t* actualLength, char* buffer) override;
    eslapi::TUVOReturn_t TUVOGetTargetInfo(eslapi::TUVOTargetInfo_t* info) override;
    eslapi::TUVOReturn_t TUVOGetParameters(uint32_t startIndex, uint32_t desiredCount, uint32_t* actualCount,
                                           eslapi::TUVOParameterInfo_t* params) override;
    eslapi::TUVOReturn_t TUVOGetParameterInfo(const char* name, eslapi::TUVOParameterInfo_t* param) override;
    eslapi::TUVOReturn_t TUVOGetParameterValues(uint32_t count, uint32_t* actualCount,
                                                eslapi::TUVOParameterValue_t* values) override;
    eslapi::TUVOReturn_t TUVOSetParameters(uint32_t count, eslapi::TUVOParameterValue_t* values,
                                           eslapi::TUVOFactoryErrorMessage_t* error) override;
    // Asks the simulation to stop; answers 0 whatever happens.
    eslapi::TUVOReturn_t TUVOExecStop() override;
    eslapi::TUVOReturn_t TUVOGetInstructionCount(uint64_t* count) override;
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
    eslapi::TUVOReturn_t TUVOBptGetList(uint32_t startIndex, uint32_t desiredCount, uint32_t* actualCount,
                                        eslapi::TUVOBptDescription_t* breakpoints) override;
    eslapi::TUVOReturn_t TUVOBptRead(uint32_t breakpointId, eslapi::TUVOBptRequest_t* request) override;
    eslapi::TUVOReturn_t TUVOBptSet(eslapi::TUVOBptRequest_t* request, uint32_t* breakpointId) override;
    eslapi::TUVOReturn_t TUVOBptClear(uint32_t breakpointId) override;
    eslapi::TUVOReturn_t TUVOBptConfigure(uint32_t breakpointId, eslapi::TUVOBptConfigure_t configuration) override;
    // The debug object's "eslapi.STUVODisassembler2", or null.
    eslapi::TUVODisassembler* TUVOGetDisassembler() override;

private:
    TUVOBase* target_;
};

} // namespace ke
