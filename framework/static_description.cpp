#include "framework/static_description.h"

#include "framework/basic_component_factory.h"

namespace ke {

StaticDescription::StaticDescription(const TargetIdentity& identity) : StaticDescription(identity, nullptr, 0) {}

StaticDescription::StaticDescription(const TargetIdentity& identity, const eslapi::TUVOParameterInfo_t* table,
                                     uint32_t count)
    : target_(0, identity.name, "", identity.version, identity.description, identity.classification,
              static_cast<int32_t>(count), 0, 0, nullptr, 0, nullptr, 0)
{
    entry_.targetInfo = &target_;
    entry_.parameterCount = count;
    entry_.parameters = count != 0 ? table : nullptr;
    entry_.reserved = nullptr;
}

void StaticDescription::publish(BasicComponentFactory& factory) const { factory.addInstanceInfo(entry_, ""); }

} // namespace ke
