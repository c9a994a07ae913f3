#pragma once
// The concrete parameter descriptor.

#include "framework/debug/tuvo_parameter.h"

class BasicTUVOParameter : public TUVOParameter {
public:
    BasicTUVOParameter(const char* name, uint32_t type, const char* description, uint32_t runTime, int64_t minimum,
                       int64_t maximum, int64_t defaultInt, const char* defaultText,
                       const char* environmentVariable = nullptr)
        : TUVOParameter(name, type, description, runTime, minimum, maximum, defaultInt, defaultText,
                        environmentVariable)
    {
    }
    BasicTUVOParameter(const BasicTUVOParameter&) = default;

    // A BasicTUVOParameter copy, whatever the dynamic type of this one.
    TUVOParameter* clone() const override { return new BasicTUVOParameter(*this); }
    void reservedOperation1() override {}
    void reservedOperation2() override {}
};
