#include "platform/cpumodel/library_model_factory.h"

#include <exception>

#include "framework/component_factory.h"
#include "framework/tuvo_text.h"
#include "platform/cpumodel/model_description.h"

namespace qorct {

LibraryModelFactory::LibraryModelFactory(const ModelDescription& model) : factory_(makeModelComponentFactory(model))
{
    const uint32_t count = factory_->getInstanceInfoCount();
    for (uint32_t i = 0; i < count; ++i) {
        const ke::InstanceInfo* entry = factory_->getInstanceInfo(i);
        if (entry == nullptr || entry->targetInfo == nullptr)
            continue;
        targets_.emplace_back(new eslapi::TUVOTargetInfo_t(*entry->targetInfo));
        ke::copyTUVOText(targets_.back()->instanceName, sizeof targets_.back()->instanceName, entry->instancePath);
        ke::InstanceInfo copy = *entry;
        copy.targetInfo = targets_.back().get();
        entries_.push_back(copy);
    }
}

LibraryModelFactory::~LibraryModelFactory()
{
    factory_->release();
}

uint32_t LibraryModelFactory::getInstanceInfoCount()
{
    return static_cast<uint32_t>(entries_.size());
}

const ke::InstanceInfo* LibraryModelFactory::getInstanceInfo(uint32_t index)
{
    return index < entries_.size() ? &entries_[index] : nullptr;
}

int32_t LibraryModelFactory::instantiate(ke::ComponentBase** component, const std::string& name,
                                         ke::SimulationContext* context, const ke::Params& params,
                                         std::string* error)
{
    try {
        *component = factory_->instantiate(name, context, params);
        return 0;
    } catch (const std::exception& failure) {
        *error = failure.what();
    } catch (...) {
        *error = "Unknown failure while instantiating " + name + "\n";
    }
    return 1;
}

} // namespace qorct
