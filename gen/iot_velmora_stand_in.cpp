// The top-level system IoT_Velmora as it stands until the platform's
// components exist: a generated-style component without children, ports or
// parameters of its own, so the program builds, runs and ends as the whole
// system will. The generated composition replaces this file.
#include "gen/iot_velmora_get_factory.h"

#include "framework/component_factory_base.h"
#include "framework/debug/tuvo_types.h"
#include "framework/instance_info.h"
#include "framework/kelvor_component.h"

#include <cstring>
#include <new>

namespace IoT_Velmora_NMS {

namespace {

const KelvorComponent::PropertyEntry k_properties[] = {
    {"component_name", "IoT_Velmora", 0},
    {"component_type", "System", 0},
    {"description", "IoT subsystem (no components yet)", 0},
    {"executes_software", "0", 0},
    {"version", "0.1.0", 0},
    {nullptr, nullptr, 0},
};

const eslapi::TUVOTargetInfo_t& target_info()
{
    static const eslapi::TUVOTargetInfo_t info = [] {
        eslapi::TUVOTargetInfo_t t;
        std::memset(&t, 0, sizeof t);
        std::strcpy(t.name, "IoT_Velmora");
        std::strcpy(t.version, "0.1.0");
        std::strcpy(t.description, "IoT subsystem (no components yet)");
        std::strcpy(t.classification, "System");
        return t;
    }();
    return info;
}

} // namespace

class Component__IoT_Velmora : public KelvorComponent {
public:
    Component__IoT_Velmora(const char* name, ke::SimulationContext* context, const ke::Params& params)
        : KelvorComponent(name, context, params, k_properties)
    {
    }
};

class IoT_Velmora_ComponentFactoryClass : public ComponentFactoryBase {
public:
    void release() override { delete this; }

    uint32_t getInstanceInfoCount() override
    {
        build();
        return ComponentFactoryBase::getInstanceInfoCount();
    }
    const InstanceInfo* getInstanceInfo(const std::string& instancePath) override
    {
        build();
        return ComponentFactoryBase::getInstanceInfo(instancePath);
    }
    const InstanceInfo* getInstanceInfo(uint32_t index) override
    {
        build();
        return ComponentFactoryBase::getInstanceInfo(index);
    }

    ke::ComponentBase* instantiate(const std::string& name, ke::SimulationContext* context,
                                   const ke::Params& params) override
    {
        void* memory = ke::ComponentBase::operator new(sizeof(Component__IoT_Velmora));
        try {
            return ::new (memory) Component__IoT_Velmora(name.c_str(), context, params);
        } catch (...) {
            ke::ComponentBase::operator delete(memory);
            throw;
        }
    }

private:
    void build()
    {
        if (built_)
            return;
        built_ = true;
        InstanceInfo own;
        own.targetInfo = &target_info();
        addInstanceInfo(own, std::string());
    }

    bool built_ = false;
};

ke::ComponentFactory* IoT_Velmora_GetFactory()
{
    return new IoT_Velmora_ComponentFactoryClass();
}

} // namespace IoT_Velmora_NMS
