#include "platform/cpumodel/model_description.h"

#include <cstring>
#include <limits>
#include <new>

#include "framework/component_base.h"
#include "host/build_version.h"
#include "platform/cpumodel/inert_model.h"

namespace qorct {

ModelDescription::ModelDescription(const char* typeName, const char* description, const char* classification,
                                   bool executesSoftware, std::vector<eslapi::TUVOParameterInfo_t> parameters,
                                   const ModelPort* ports, const ke::GeneratedChildFactory* children)
    : target_(0, typeName, "", ke::buildVersionText, description, classification,
              static_cast<int32_t>(parameters.size()), executesSoftware ? 1 : 0, 0, nullptr, 0, nullptr, 0),
      parameters_(std::move(parameters)), ports_(ports), children_(children),
      executesSoftware_(executesSoftware ? "1" : "0")
{
    properties_ = {
        {"component_name", target_.name, 0},
        {"component_type", target_.classification, 0},
        {"description", target_.description, 0},
        {"executes_software", executesSoftware_.c_str(), 0},
        {"version", target_.version, 0},
        {nullptr, nullptr, 0},
    };
}

const eslapi::TUVOParameterInfo_t* ModelDescription::findParameter(const std::string& name) const
{
    for (const eslapi::TUVOParameterInfo_t& parameter : parameters_)
        if (name == parameter.name)
            return &parameter;
    return nullptr;
}

eslapi::TUVOParameterInfo_t boolParameter(uint32_t id, const char* name, bool defaultValue, bool runTime,
                                          const char* description)
{
    return eslapi::TUVOParameterInfo_t(id, name, eslapi::TUVO_PARAM_BOOL, description, runTime ? 1 : 0,
                                       std::numeric_limits<int64_t>::min(), std::numeric_limits<int64_t>::max(),
                                       defaultValue ? 1 : 0, defaultValue ? "true" : "false");
}

eslapi::TUVOParameterInfo_t intParameter(uint32_t id, const char* name, int64_t minimum, int64_t maximum,
                                         int64_t defaultValue, const char* defaultText, const char* description)
{
    return eslapi::TUVOParameterInfo_t(id, name, eslapi::TUVO_PARAM_INT, description, 0, minimum, maximum,
                                       defaultValue, defaultText);
}

namespace {

class ModelComponentFactory : public ke::GeneratedComponentFactoryBase {
public:
    explicit ModelComponentFactory(const ModelDescription& model)
        : GeneratedComponentFactoryBase(model.target(), model.parameters().data(),
                                        static_cast<uint32_t>(model.parameters().size()), model.children()),
          model_(model)
    {
    }

    ke::ComponentBase* instantiate(const std::string& name, ke::SimulationContext* context,
                                   const ke::Params& params) override
    {
        void* memory = ke::ComponentBase::operator new(sizeof(InertModel));
        try {
            return ::new (memory) InertModel(name.c_str(), context, params, model_);
        } catch (...) {
            ke::ComponentBase::operator delete(memory);
            throw;
        }
    }

private:
    const ModelDescription& model_;
};

} // namespace

ke::ComponentFactory* makeModelComponentFactory(const ModelDescription& model)
{
    return new ModelComponentFactory(model);
}

} // namespace qorct
