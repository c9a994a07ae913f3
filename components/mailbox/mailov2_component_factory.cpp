#include "components/mailbox/mailov2_component_factory.h"

#include "components/mailbox/message_handling_unit_v2.h"
#include "framework/static_description.h"

namespace {

constexpr uint32_t Int = eslapi::TUVO_PARAM_INT;

const eslapi::TUVOParameterInfo_t parameters[] = {
    {0, "NUM_CH", Int, "Number of device channels", 0, 1, 124, 1, ""},
    {1, "minor_revision", Int, "Mailov2 minor revision, 0 for v2.0, 1 for v2.1", 0, 0, 1, 0, ""},
    {2, "product_id", Int, "Mailov2 Product ID, Mailo Part Number", 0, 0, 4095, 0, ""},
};

const ke::StaticDescription described({"MessageHandlingUnitV2", "unreleased", "Qor Message Handling Unit v2",
                                       "Peripheral"},
                                      parameters);

} // namespace

const ke::StaticDescription& Mailov2ComponentFactory::description() { return described; }

Mailov2ComponentFactory::Mailov2ComponentFactory() { described.publish(*this); }

ke::ComponentFactory* Mailov2ComponentFactory::create() { return new Mailov2ComponentFactory(); }

ke::ComponentBase* Mailov2ComponentFactory::instantiate(const std::string& name, ke::SimulationContext* context,
                                                        const ke::Params& params)
{
    return new MessageHandlingUnitV2(name, context, params);
}
