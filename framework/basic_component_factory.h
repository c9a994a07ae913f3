#pragma once
// A factory holding its instance-information entries in a list; release and
// instantiate are left to the concrete factory.

#include <cstdint>
#include <string>
#include <vector>

#include "framework/component_factory.h"
#include "framework/instance_info.h"

namespace ke {

class BasicComponentFactory : public ComponentFactory {
public:
    typedef ke::InstanceInfo InstanceInfo;

    uint32_t getInstanceInfoCount() override;
    const InstanceInfo* getInstanceInfo(const std::string& instancePath) override;
    // Honours an overridden getInstanceInfoCount (which may build the list).
    const InstanceInfo* getInstanceInfo(uint32_t index) override;

    // Appends a copy of `entry` under `instancePath`; the described records
    // are shared, not copied.
    void addInstanceInfo(const InstanceInfo& entry, std::string instancePath);
    // Appends every entry of `child` under "childName.<path>", and the
    // child's own entry under `childName` when `includeRoot` is set. The
    // child factory is not released.
    void addChildInstanceInfos(ComponentFactory* child, std::string childName, bool includeRoot);

protected:
    std::vector<InstanceInfo> instanceInfos_;
};

} // namespace ke
