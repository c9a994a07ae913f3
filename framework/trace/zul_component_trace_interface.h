#pragma once
// The plug-in view of a component's trace sources, obtained from the
// component as "ComponentTraceInterface1". Operations in slot order.

#include "framework/ca_interface.h"

#include <cstdint>

namespace ZUL {
namespace v1 {

class TraceSource;

class ComponentTraceInterface : public eslapi::CAInterface {
public:
    static const char* IFNAME() { return "ComponentTraceInterface1"; }
    static uint32_t IFREVISION() { return 2; }

    virtual uint32_t getTraceSourceCount() const = 0;
    virtual TraceSource* getTraceSourceByName(const char* name) = 0;
    // The index must be below the count.
    virtual TraceSource* getTraceSource(uint32_t index) = 0;
    virtual void* reservedQuery() = 0;
    virtual const char* getComponentTypeName() = 0;
    virtual const char* getComponentVersion() = 0;
};

} // namespace v1
} // namespace ZUL
