#pragma once
// What tells the debug adaptors of the generated component types apart: a
// row per type with the name and version a debugger reads in the target
// features and, for the memory components, the view of their contents.
//
//     const ke::DebugMemoryView ramView = {0, ke::memberAddress<&Ram::size_>,
//                                          &ke::memoryReadHandler<&Ram::debugMemoryRead>,
//                                          &ke::memoryWriteHandler<&Ram::debugMemoryWrite>};
//     const ke::DebugAdaptorSettings Component__Ram_TUVO = {"Ram", "unreleased", &ramView};

#include "framework/debug/debug_delegates.h"
#include "framework/debug_table.h"

#include <cstdint>

namespace ke {

class ComponentBase;

// One memory space with one block from address 0, both "ram_contents",
// whose hooks run the component's handlers.
struct DebugMemoryView {
    uint32_t spaceId;
    // The component's uint64_t member with the memory's size in bytes, read
    // when the adaptor is made; null for the fixed 4 GiB view.
    MemberAddress size;
    MemoryReadDelegate (*read)(ComponentBase& component);
    MemoryWriteDelegate (*write)(ComponentBase& component);
};

// Member F bound on the component it belongs to.
template <auto F>
MemoryReadDelegate memoryReadHandler(ComponentBase& component)
{
    typedef typename detail::BoundTarget<decltype(F)>::type Target;
    return MemoryReadDelegate::bind<F>(&static_cast<Target&>(component));
}
template <auto F>
MemoryWriteDelegate memoryWriteHandler(ComponentBase& component)
{
    typedef typename detail::BoundTarget<decltype(F)>::type Target;
    return MemoryWriteDelegate::bind<F>(&static_cast<Target&>(component));
}

struct DebugAdaptorSettings {
    const char* typeName;              // the target name
    const char* version;               // the target version
    const DebugMemoryView* memoryView; // null: no memory
};

} // namespace ke
