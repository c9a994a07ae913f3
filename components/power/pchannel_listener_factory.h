#pragma once
// The factory of the P-channel listener ("PChannelListener"): one entry
// with its one parameter. instantiate makes its least
// form (the ports its parents wire).

#include <string>

#include "framework/zv_component_factory.h"

namespace ke {
class StaticDescription;
}

namespace PChannelListener_Component {

class PChannelListenerFactory : public ke::ZVComponentFactory {
public:
    // A new factory holding one reference, its entry appended.
    static ke::ComponentFactory* create();

    ke::ComponentBase* instantiate(const std::string& name, ke::SimulationContext* context,
                                   const ke::Params& params) override;

    static const ke::StaticDescription& description();

private:
    PChannelListenerFactory();
};

} // namespace PChannelListener_Component
