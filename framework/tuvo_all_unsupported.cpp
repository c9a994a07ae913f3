#include "framework/tuvo_all_unsupported.h"

namespace {
const eslapi::TUVOReturn_t unsupported = eslapi::TUVO_STATUS_CMD_NOT_SUPPORTED;
} // namespace

eslapi::CAInterface* TUVOAllUnsupported::ObtainInterface(const char*, uint32_t, uint32_t*)
{
    return nullptr;
}

eslapi::TUVOReturn_t TUVOAllUnsupported::TUVOXfaceGetFeatures(eslapi::TUVOTargetFeatures_t*)
{
    return unsupported;
}

eslapi::TUVOReturn_t TUVOAllUnsupported::TUVOXfaceGetError(uint32_t, uint32_t*, char*)
{
    return unsupported;
}

eslapi::TUVOReturn_t TUVOAllUnsupported::TUVOXfaceAddCallback(eslapi::TUVOCallbackObj*, const bool*)
{
    return unsupported;
}

eslapi::TUVOReturn_t TUVOAllUnsupported::TUVOXfaceRemoveCallback(eslapi::TUVOCallbackObj*)
{
    return unsupported;
}

eslapi::TUVOReturn_t TUVOAllUnsupported::TUVOXfaceBypass(uint32_t, const char*, uint32_t, char*)
{
    return unsupported;
}

eslapi::TUVOReturn_t TUVOAllUnsupported::TUVOGetTargetInfo(eslapi::TUVOTargetInfo_t*)
{
    return unsupported;
}

eslapi::TUVOReturn_t TUVOAllUnsupported::TUVOGetParameters(uint32_t, uint32_t, uint32_t*, eslapi::TUVOParameterInfo_t*)
{
    return unsupported;
}

eslapi::TUVOReturn_t TUVOAllUnsupported::TUVOGetParameterInfo(const char*, eslapi::TUVOParameterInfo_t*)
{
    return unsupported;
}

eslapi::TUVOReturn_t TUVOAllUnsupported::TUVOGetParameterValues(uint32_t, uint32_t*, eslapi::TUVOParameterValue_t*)
{
    return unsupported;
}

eslapi::TUVOReturn_t TUVOAllUnsupported::TUVOSetParameters(uint32_t, eslapi::TUVOParameterValue_t*, eslapi::TUVOFactoryErrorMessage_t*)
{
    return unsupported;
}

eslapi::TUVOReturn_t TUVOAllUnsupported::TUVOExecGetModes(uint32_t, uint32_t, uint32_t*, eslapi::TUVOExecMode_t*)
{
    return unsupported;
}

eslapi::TUVOReturn_t TUVOAllUnsupported::TUVOExecGetResetLevels(uint32_t, uint32_t, uint32_t*, eslapi::TUVOResetLevel_t*)
{
    return unsupported;
}

eslapi::TUVOReturn_t TUVOAllUnsupported::TUVOExecSetMode(uint32_t)
{
    return unsupported;
}

eslapi::TUVOReturn_t TUVOAllUnsupported::TUVOExecGetMode(uint32_t*)
{
    return unsupported;
}

eslapi::TUVOReturn_t TUVOAllUnsupported::TUVOExecSingleStep(uint32_t, bool, bool)
{
    return unsupported;
}

eslapi::TUVOReturn_t TUVOAllUnsupported::TUVOExecReset(uint32_t)
{
    return unsupported;
}

eslapi::TUVOReturn_t TUVOAllUnsupported::TUVOExecContinue()
{
    return unsupported;
}

eslapi::TUVOReturn_t TUVOAllUnsupported::TUVOExecStop()
{
    return unsupported;
}

eslapi::TUVOReturn_t TUVOAllUnsupported::TUVOReserved1()
{
    return unsupported;
}

eslapi::TUVOReturn_t TUVOAllUnsupported::TUVOReserved2()
{
    return unsupported;
}

eslapi::TUVOReturn_t TUVOAllUnsupported::TUVOReserved3()
{
    return unsupported;
}

eslapi::TUVOReturn_t TUVOAllUnsupported::TUVOReserved4()
{
    return unsupported;
}

eslapi::TUVOReturn_t TUVOAllUnsupported::TUVOExecLoadApplication(const char*, bool, bool, const char*)
{
    return unsupported;
}

eslapi::TUVOReturn_t TUVOAllUnsupported::TUVOReserved5()
{
    return unsupported;
}

eslapi::TUVOReturn_t TUVOAllUnsupported::TUVOExecGetApplications(uint32_t, uint32_t, uint32_t*, char*, uint32_t, char*, uint32_t)
{
    return unsupported;
}

eslapi::TUVOReturn_t TUVOAllUnsupported::TUVOGetInstructionCount(uint64_t*)
{
    return unsupported;
}

eslapi::TUVOReturn_t TUVOAllUnsupported::TUVOGetCycleCount(uint64_t*, bool)
{
    return unsupported;
}

eslapi::TUVOReturn_t TUVOAllUnsupported::TUVORegGetGroups(uint32_t, uint32_t, uint32_t*, eslapi::TUVORegisterGroup_t*)
{
    return unsupported;
}

eslapi::TUVOReturn_t TUVOAllUnsupported::TUVORegGetMap(uint32_t, uint32_t, uint32_t, uint32_t*, eslapi::TUVORegisterInfo_t*)
{
    return unsupported;
}

eslapi::TUVOReturn_t TUVOAllUnsupported::TUVORegGetCompound(uint32_t, uint32_t, uint32_t, uint32_t*, uint32_t*)
{
    return unsupported;
}

eslapi::TUVOReturn_t TUVOAllUnsupported::TUVORegWrite(uint32_t, eslapi::TUVORegisterValue_t*, uint32_t*, uint8_t)
{
    return unsupported;
}

eslapi::TUVOReturn_t TUVOAllUnsupported::TUVORegRead(uint32_t, eslapi::TUVORegisterValue_t*, uint32_t*, uint8_t)
{
    return unsupported;
}

uint64_t TUVOAllUnsupported::TUVOGetPCValid(bool*)
{
    return 0;
}

uint64_t TUVOAllUnsupported::TUVOGetPC()
{
    return 0;
}

eslapi::TUVOReturn_t TUVOAllUnsupported::TUVOReserved6()
{
    return unsupported;
}

eslapi::TUVOReturn_t TUVOAllUnsupported::TUVOMemGetSpaces(uint32_t, uint32_t, uint32_t*, eslapi::TUVOMemorySpaceInfo_t*)
{
    return unsupported;
}

eslapi::TUVOReturn_t TUVOAllUnsupported::TUVOMemGetBlocks(uint32_t, uint32_t, uint32_t, uint32_t*, eslapi::TUVOMemoryBlockInfo_t*)
{
    return unsupported;
}

eslapi::TUVOReturn_t TUVOAllUnsupported::TUVOMemWrite(const eslapi::TUVOCompleteAddress_t&, uint32_t, uint32_t, const uint8_t*, uint32_t*, uint8_t)
{
    return unsupported;
}

eslapi::TUVOReturn_t TUVOAllUnsupported::TUVOMemRead(const eslapi::TUVOCompleteAddress_t&, uint32_t, uint32_t, uint8_t*, uint32_t*, uint8_t)
{
    return unsupported;
}

eslapi::TUVOReturn_t TUVOAllUnsupported::TUVOReserved7()
{
    return unsupported;
}

eslapi::TUVOReturn_t TUVOAllUnsupported::TUVOBptGetList(uint32_t, uint32_t, uint32_t*, eslapi::TUVOBptDescription_t*)
{
    return unsupported;
}

eslapi::TUVOReturn_t TUVOAllUnsupported::TUVOBptRead(uint32_t, eslapi::TUVOBptRequest_t*)
{
    return unsupported;
}

eslapi::TUVOReturn_t TUVOAllUnsupported::TUVOBptSet(eslapi::TUVOBptRequest_t*, uint32_t*)
{
    return unsupported;
}

eslapi::TUVOReturn_t TUVOAllUnsupported::TUVOBptClear(uint32_t)
{
    return unsupported;
}

eslapi::TUVOReturn_t TUVOAllUnsupported::TUVOBptConfigure(uint32_t, eslapi::TUVOBptConfigure_t)
{
    return unsupported;
}

eslapi::TUVOReturn_t TUVOAllUnsupported::TUVOReserved8()
{
    return unsupported;
}

eslapi::TUVOReturn_t TUVOAllUnsupported::TUVOReserved9()
{
    return unsupported;
}

eslapi::TUVOReturn_t TUVOAllUnsupported::TUVOReserved10()
{
    return unsupported;
}

eslapi::TUVODisassembler* TUVOAllUnsupported::TUVOGetDisassembler()
{
    return nullptr;
}

eslapi::TUVOCompleteAddress_t TUVOAllUnsupported::TUVOTranslateAddress(const eslapi::TUVOCompleteAddress_t&)
{
    return eslapi::TUVOCompleteAddress_t();
}

eslapi::TUVOCompleteAddress_t TUVOAllUnsupported::TUVOReservedAddress(const eslapi::TUVOCompleteAddress_t&)
{
    return eslapi::TUVOCompleteAddress_t();
}
