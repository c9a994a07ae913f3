#include "framework/generated_component_factory.h"

#include "framework/parameter_filter.h"

#include <memory>

namespace ke {

GeneratedComponentFactoryBase::GeneratedComponentFactoryBase(const eslapi::TUVOTargetInfo_t& target,
                                                             const eslapi::TUVOParameterInfo_t* parameters,
                                                             uint32_t parameterCount,
                                                             const GeneratedChildFactory* children)
    : target_(target), parameters_(parameters), parameterCount_(parameterCount), children_(children)
{
}

uint32_t GeneratedComponentFactoryBase::getInstanceInfoCount()
{
    build();
    return ComponentFactoryBase::getInstanceInfoCount();
}

const InstanceInfo* GeneratedComponentFactoryBase::getInstanceInfo(const std::string& instancePath)
{
    build();
    return ComponentFactoryBase::getInstanceInfo(instancePath);
}

const InstanceInfo* GeneratedComponentFactoryBase::getInstanceInfo(uint32_t index)
{
    build();
    return ComponentFactoryBase::getInstanceInfo(index);
}

void GeneratedComponentFactoryBase::build()
{
    if (built_)
        return;
    built_ = true;

    InstanceInfo own;
    own.targetInfo = &target_;
    own.parameterCount = parameterCount_;
    own.parameters = parameterCount_ ? parameters_ : nullptr;
    addInstanceInfo(own, std::string());

    for (const GeneratedChildFactory* child = children_; child && child->name; ++child) {
        ComponentFactory* factory = child->getFactory();
        if (!factory)
            continue;
        std::unique_ptr<ParameterFilter> filter(child->makeFilter ? child->makeFilter() : nullptr);
        if (filter)
            addFilteredChildInstanceInfos(factory, child->name, true, filter.get());
        else
            addChildInstanceInfos(factory, child->name, true);
        factory->release();
    }
}

} // namespace ke
