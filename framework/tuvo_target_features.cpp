#include "framework/tuvo_target_features.h"

#include "framework/tuvo_text.h"

namespace eslapi {

TUVOTargetFeatures_t::TUVOTargetFeatures_t()
    : TUVOTargetFeatures_t(nullptr, nullptr, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xFFFFFFFFu, 0, 0, 0xFFFFFFFFu, nullptr,
                           nullptr, 0)
{
}

TUVOTargetFeatures_t::TUVOTargetFeatures_t(const char* targetName_, const char* targetVersion_,
                                           uint32_t featureWordA_, uint8_t featureFlagA_, uint8_t featureFlagB_,
                                           uint32_t resetLevelCount_, uint32_t execModeCount_,
                                           uint32_t featureWordB_, uint32_t memorySpaceCount_,
                                           uint32_t registerGroupCount_, uint32_t featureWordC_,
                                           uint32_t pcRegisterNumber_, uint16_t supportedBreakpointTypes_,
                                           uint32_t featureWordD_, uint32_t featureWordE_,
                                           const char* featureTextA_, const char* featureTextB_,
                                           uint8_t featureFlagC_)
    : featureWordA(featureWordA_), featureFlagA(featureFlagA_), featureFlagB(featureFlagB_),
      resetLevelCount(resetLevelCount_), execModeCount(execModeCount_), featureWordB(featureWordB_),
      memorySpaceCount(memorySpaceCount_), registerGroupCount(registerGroupCount_), featureWordC(featureWordC_),
      pcRegisterNumber(pcRegisterNumber_), supportedBreakpointTypes(supportedBreakpointTypes_),
      featureWordD(featureWordD_), featureWordEPresent(featureWordE_ != 0xFFFFFFFFu ? 1 : 0),
      featureWordE(featureWordE_), featureFlagC(featureFlagC_)
{
    copyText(targetName, targetName_);
    copyText(targetVersion, targetVersion_);
    copyText(featureTextA, featureTextA_);
    copyText(featureTextB, featureTextB_);
}

void TUVOTargetFeatures_t::copyText(char (&field)[1024], const char* text)
{
    ke::copyTUVOText(field, sizeof field, text);
}

} // namespace eslapi
