#pragma once
// What the generated factory accessors share: the target record of a type
// and the factory itself.

#include "framework/generated_component_factory.h"
#include "framework/tuvo_types.h"

#include <new>

namespace ke {
struct DebugTable;
}

namespace IoT_Velmora_NMS {

// `typeName`, the tool's version text, the description and the category.
eslapi::TUVOTargetInfo_t boardTargetInfo(const char* typeName, const char* description = "",
                                         const char* classification = "");

// `typeName` with the version "unreleased" of the clock-tree components,
// timers and watchdogs.
eslapi::TUVOTargetInfo_t unreleasedTargetInfo(const char* typeName, const char* description,
                                              const char* classification = "");

// The bus components the generated compositions hold as children, each
// factory described under the type name the compositions list it by
// ("PVBusDecoder", "PVBusMapper", "PVBusSlave" with its "size"); null when
// it cannot be allocated.
ke::ComponentFactory* describedBusDecoderFactory();
ke::ComponentFactory* describedBusMapperFactory();
ke::ComponentFactory* describedBusSlaveFactory();

// A new factory of C described by `target` (which must outlive it); null
// when the allocation fails.
template <class C>
ke::ComponentFactory* newBoardFactory(const eslapi::TUVOTargetInfo_t& target)
{
    return new (std::nothrow) ke::GeneratedComponentFactory<C>(target, nullptr, 0);
}

// The same for a C without parameters of its own, with its children (a
// table ended by a null name) whose parameters it shows under their names.
template <class C>
ke::ComponentFactory* newBoardFactory(const eslapi::TUVOTargetInfo_t& target, const ke::GeneratedChildFactory* children)
{
    return new (std::nothrow) ke::GeneratedComponentFactory<C>(target, nullptr, 0, children);
}

// The same with the parameters of C's debug table and its children (a
// table ended by a null name, or null); both must outlive the factory.
template <class C>
ke::ComponentFactory* newBoardFactory(const eslapi::TUVOTargetInfo_t& target, const ke::DebugTable& table,
                                      const ke::GeneratedChildFactory* children)
{
    return new (std::nothrow) ke::GeneratedComponentFactory<C>(target, table, children);
}

} // namespace IoT_Velmora_NMS
