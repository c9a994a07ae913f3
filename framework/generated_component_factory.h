#pragma once
// The factory of a generated component type, made from its description as
// data: the type's target information, its parameter descriptions and its
// children, each described through the parent's parameter filter when it has
// one. The entry list is built on first use; instantiate allocates the
// component through the component base's allocator.

#include "framework/child_entry.h"
#include "framework/component_base.h"
#include "framework/component_factory_base.h"
#include "framework/tuvo_types.h"

#include <cstdint>
#include <new>
#include <string>
#include <vector>

class ParameterFilter;

namespace ke {

struct DebugTable;

// The descriptions of a debug table's parameter rows, in row order, then
// the closing record (id 0, empty name, boolean, run-time, range 0 to all
// ones, default text "0"), which no count includes.
std::vector<eslapi::TUVOParameterInfo_t> describeParameters(const DebugTable& table);

class GeneratedComponentFactoryBase : public ComponentFactoryBase {
public:
    // `children` ends at an entry with a null name and may be null; the
    // records stay owned by the caller and must outlive the factory.
    GeneratedComponentFactoryBase(const eslapi::TUVOTargetInfo_t& target,
                                  const eslapi::TUVOParameterInfo_t* parameters, uint32_t parameterCount,
                                  const GeneratedChildFactory* children = nullptr);
    // The parameter descriptions made from the component's debug table,
    // once per table and process (see the source).
    GeneratedComponentFactoryBase(const eslapi::TUVOTargetInfo_t& target, const DebugTable& table,
                                  const GeneratedChildFactory* children = nullptr);

    void release() override { delete this; }
    uint32_t getInstanceInfoCount() override;
    const InstanceInfo* getInstanceInfo(const std::string& instancePath) override;
    const InstanceInfo* getInstanceInfo(uint32_t index) override;

    // The type's own parameter descriptions, without describing the
    // children: what a component copies from its factory at construction.
    const eslapi::TUVOParameterInfo_t* ownParameters() const { return parameterCount_ ? parameters_ : nullptr; }
    uint32_t ownParameterCount() const { return parameterCount_; }

private:
    void build();

    const eslapi::TUVOTargetInfo_t& target_;
    const eslapi::TUVOParameterInfo_t* parameters_;
    uint32_t parameterCount_;
    const GeneratedChildFactory* children_;
    bool built_ = false;
};

// T is constructed as T(const char* name, SimulationContext*, const Params&).
template <class T>
class GeneratedComponentFactory : public GeneratedComponentFactoryBase {
public:
    using GeneratedComponentFactoryBase::GeneratedComponentFactoryBase;

    ComponentBase* instantiate(const std::string& name, SimulationContext* context, const Params& params) override
    {
        void* memory = ComponentBase::operator new(sizeof(T));
        try {
            return ::new (memory) T(name.c_str(), context, params);
        } catch (...) {
            ComponentBase::operator delete(memory);
            throw;
        }
    }
};

} // namespace ke
