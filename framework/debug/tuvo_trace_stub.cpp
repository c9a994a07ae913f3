#include "framework/debug/tuvo_trace_stub.h"

#include "framework/component.h"
#include "framework/debug/product_version.h"
#include "framework/simulation_context.h"

namespace zv {

namespace {

ke::ComponentBase* engineOf(ke::SimulationContext* context)
{
    return context == nullptr ? nullptr : context->getSimulationEngine();
}

} // namespace

TUVOTraceStub::TUVOTraceStub(ke::SimulationContext* context, const char* typeName, const std::string& instanceName,
                             ke::Component* owner)
    : ke::TUVOBase(instanceName, engineOf(context)),
      owner_(owner)
{
    eslapi::TUVOTargetFeatures_t::copyText(targetFeatures.targetName, typeName);
    eslapi::TUVOTargetFeatures_t::copyText(targetFeatures.targetVersion, ke::productVersionText());
    if (owner_ != nullptr)
        owner_->addTUVOInterface("", ObtainInterface("eslapi.TUVO2", 0, nullptr));
}

TUVOTraceStub::~TUVOTraceStub()
{
    if (owner_ != nullptr)
        owner_->removeTUVOInterface("");
}

} // namespace zv
