#pragma once
// The interface through which the framework and the environment see any
// component: a named node of the component tree that answers its ports by
// name. Every component class is allocated through the class-level
// operators below.

#include <cstddef>
#include <cstdint>
#include <string>

#include "framework/mt_domain_base.h"
#include "framework/node.h"

namespace ke {

class Port;

class ComponentBase : public Node, public MTDomainBase {
public:
    ~ComponentBase() override;

    // The port published as name[index]; never null (see findPort).
    virtual Port* findPortArrayElement(const std::string& name, int32_t index) = 0;
    // The published port; when absent, a listing of the published ports on
    // standard output and the process-wide null port. Never null.
    virtual Port* findPort(const std::string& name) = 0;
    // The same lookups without a report; null when absent.
    virtual Port* lookupPortArrayElement(const std::string& name, int32_t index) = 0;
    virtual Port* lookupPort(const std::string& name) = 0;

    // Connects the named port (found with findPort) and `other`. Direction 0:
    // the named port connects to `other` (a port the component calls out
    // through); 1 or 2: `other` connects to the named port (a port the
    // component is called through); any other direction does nothing.
    void connectNamedPort(int32_t direction, const std::string& name, Port* other);
    // The same for elements 0 .. count-1 of a port array and of `others`.
    void connectNamedPortArray(int32_t direction, const std::string& name, Port* const* others,
                               int32_t count);

    static void* operator new(std::size_t size);
    static void operator delete(void* p) noexcept;
    static void* operator new[](std::size_t size);
    static void operator delete[](void* p) noexcept;

    // The element name of a port array: name, "[", index, "]".
    static std::string elementName(const std::string& name, int64_t index);
};

} // namespace ke
