#pragma once
// The object form of one parameter description: the fixed-size record a
// debugger reads, a tag and the name of an environment variable that
// enables the parameter (null: always enabled). Copied by value.

#include <cstdint>

#include "framework/tuvo_types.h"

class TUVOParameter {
public:
    // Zero-fills the record; texts are cut to their fields, null gives empty.
    TUVOParameter(const char* name, uint32_t type, const char* description, uint32_t runTime, int64_t minimum,
                  int64_t maximum, int64_t defaultInt, const char* defaultText, const char* environmentVariable);
    TUVOParameter(const TUVOParameter&) = default;
    TUVOParameter& operator=(const TUVOParameter&) = default;
    virtual ~TUVOParameter() = default;

    virtual TUVOParameter* clone() const = 0;
    // Slots kept for descriptor kinds that need them; nothing calls them.
    virtual void reservedOperation1() = 0;
    virtual void reservedOperation2() = 0;

    void setTag(uint64_t tag) { this->tag = tag; }
    // True without an environment variable, else when it is present.
    bool isEnabled() const;

    eslapi::TUVOParameterInfo_t info;
    uint64_t tag = 0;
    // Borrowed; must outlive the descriptor.
    const char* environmentVariable;
};
