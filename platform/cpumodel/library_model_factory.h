#pragma once
// The library's side of the model factory interface: the entries of a
// model's framework factory, each with a copy of its target information
// whose instanceName holds the entry's instance path.

#include <memory>
#include <string>
#include <vector>

#include "components/cpu/ct_model_factory.h"
#include "framework/tuvo_types.h"

namespace ke {
class ComponentFactory;
}

namespace qorct {

class ModelDescription;

class LibraryModelFactory : public CTModelFactory {
public:
    explicit LibraryModelFactory(const ModelDescription& model);
    ~LibraryModelFactory() override;

    uint32_t getInstanceInfoCount() override;
    const ke::InstanceInfo* getInstanceInfo(uint32_t index) override;
    // Exceptions of the model's constructor become the error text.
    int32_t instantiate(ke::ComponentBase** component, const std::string& name, ke::SimulationContext* context,
                        const ke::Params& params, std::string* error) override;

private:
    ke::ComponentFactory* factory_;
    std::vector<std::unique_ptr<eslapi::TUVOTargetInfo_t>> targets_;
    std::vector<ke::InstanceInfo> entries_;
};

} // namespace qorct
