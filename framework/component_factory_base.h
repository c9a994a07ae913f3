#pragma once
// Common base of the generated factories: a BasicComponentFactory that can
// also copy a child's entries through the parent's parameter filter.

#include <string>

#include "framework/basic_component_factory.h"

class ParameterFilter;

class ComponentFactoryBase : public ke::BasicComponentFactory {
public:
    // Appends the child's entries as addChildInstanceInfos does, but with
    // every entry's parameters passed through `filter`. Each such entry
    // points to its own copy of the target information (with the parameter
    // count adjusted) and of the filtered descriptions; the copies live
    // until the program exits, as entries are copied onward, pointers and
    // all, into the ancestors' lists. A filter without overrides copies
    // nothing and shares the child's records.
    void addFilteredChildInstanceInfos(ke::ComponentFactory* child, const std::string& childName,
                                       bool includeRoot, const ParameterFilter* filter);
};
