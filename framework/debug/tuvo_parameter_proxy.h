#pragma once
// A proxy in front of a child's debug interface that shows the child's
// parameters as its parent presents them: the parent's ParameterFilter hides
// some and re-describes others, and an integer set through the proxy is
// clamped to the range the parent gives. Everything else passes through.
// The target and the filter (which may be null) are borrowed. Interface
// lookups pass through too, so "eslapi.TUVO2" asked of the proxy yields the
// child's own, unfiltered interface.

#include "framework/debug/tuvo2_proxy.h"

class ParameterFilter;

class TUVOParameterProxy : public eslapi::TUVO2Proxy {
public:
    TUVOParameterProxy(eslapi::TUVO* target, const ParameterFilter* filter);
    ~TUVOParameterProxy() override;

    eslapi::TUVOReturn_t TUVOGetParameters(uint32_t startIndex, uint32_t desiredCount, uint32_t* actualCount,
                                           eslapi::TUVOParameterInfo_t* params) override;
    eslapi::TUVOReturn_t TUVOSetParameters(uint32_t count, eslapi::TUVOParameterValue_t* values,
                                           eslapi::TUVOFactoryErrorMessage_t* error) override;

private:
    const ParameterFilter* filter;
};
