#include "framework/debug/tuvo_base.h"

namespace ke {

TUVOBase::TUVOBase() : TUVOBase(nullptr)
{
}

TUVOBase::TUVOBase(const char* instanceName) : instanceName_(instanceName ? instanceName : "")
{
    eslapi::TUVOTargetFeatures_t::copyText(targetFeatures.targetName, "TUVO");
    eslapi::TUVOTargetFeatures_t::copyText(targetFeatures.targetVersion, "1.0");
}

eslapi::TUVOReturn_t TUVOBase::TUVOXfaceGetFeatures(eslapi::TUVOTargetFeatures_t* features)
{
    if (!features)
        return eslapi::TUVO_STATUS_ILLEGAL_ARGUMENT;
    *features = targetFeatures;
    return eslapi::TUVO_STATUS_OK;
}

} // namespace ke
