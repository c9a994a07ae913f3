// The breakpoint operations of TUVOBase. A component that implements
// breakpoints binds them on its user-implementation port; the debug
// object's own store is not there yet, so without a binding they are not
// supported.
#include "framework/debug/tuvo_base.h"

namespace ke {

eslapi::TUVOReturn_t TUVOBase::TUVOBptGetList(uint32_t startIndex, uint32_t desiredCount, uint32_t* actualCount,
                                              eslapi::TUVOBptDescription_t* breakpoints)
{
    if (actualCount == nullptr || breakpoints == nullptr)
        return eslapi::TUVO_STATUS_ILLEGAL_ARGUMENT;
    *actualCount = 0;
    if (!userImplementation.TUVOBptGetList.isUnbound())
        return userImplementation.TUVOBptGetList(startIndex, desiredCount, actualCount, breakpoints);
    return eslapi::TUVO_STATUS_CMD_NOT_SUPPORTED;
}

eslapi::TUVOReturn_t TUVOBase::TUVOBptRead(uint32_t breakpointId, eslapi::TUVOBptRequest_t* request)
{
    if (!userImplementation.TUVOBptRead.isUnbound())
        return userImplementation.TUVOBptRead(breakpointId, request);
    return eslapi::TUVO_STATUS_CMD_NOT_SUPPORTED;
}

eslapi::TUVOReturn_t TUVOBase::TUVOBptSet(eslapi::TUVOBptRequest_t* request, uint32_t* breakpointId)
{
    if (!userImplementation.TUVOBptSet.isUnbound())
        return userImplementation.TUVOBptSet(request, breakpointId);
    return eslapi::TUVO_STATUS_CMD_NOT_SUPPORTED;
}

eslapi::TUVOReturn_t TUVOBase::TUVOBptClear(uint32_t breakpointId)
{
    if (!userImplementation.TUVOBptClear.isUnbound())
        return userImplementation.TUVOBptClear(breakpointId);
    return eslapi::TUVO_STATUS_CMD_NOT_SUPPORTED;
}

eslapi::TUVOReturn_t TUVOBase::TUVOBptConfigure(uint32_t breakpointId, eslapi::TUVOBptConfigure_t configuration)
{
    if (!userImplementation.TUVOBptConfigure.isUnbound())
        return userImplementation.TUVOBptConfigure(breakpointId, configuration);
    return eslapi::TUVO_STATUS_CMD_NOT_SUPPORTED;
}

} // namespace ke
