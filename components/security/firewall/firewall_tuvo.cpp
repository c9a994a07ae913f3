#include "components/security/firewall/firewall_tuvo.h"

#include "framework/tuvo_target_features.h"
#include "framework/debug/product_version.h"

namespace Firewall_ns {

Firewall_TUVO::Firewall_TUVO(Firewall& firewall, const std::string& name, ke::SimulationContext* context)
    : zv::TUVOInterface(name, context), firewall_(firewall)
{
    eslapi::TUVOTargetFeatures_t::copyText(targetFeatures.targetName, "Firewall");
    eslapi::TUVOTargetFeatures_t::copyText(targetFeatures.targetVersion, ke::productVersionText());
}

Firewall_TUVO::~Firewall_TUVO() = default;

} // namespace Firewall_ns
