/*
 * Fills the debug view's target features with the timer's type name and the product version text,
 * and keeps a plain pointer to the timer, which the view does not delete.
 */
#include "components/clocks/realtime_clock_timer_tuvo.h"

#include "framework/debug/product_version.h"

namespace {

const char* const typeName = "RealtimeClockTimer";

} // namespace

RealtimeClockTimerTUVO::RealtimeClockTimerTUVO(RealtimeClockTimer* timer, ke::SimulationContext* context)
    : zv::TUVOInterface(typeName, context), timer_(timer)
{
    eslapi::TUVOTargetFeatures_t::copyText(targetFeatures.targetName, typeName);
    eslapi::TUVOTargetFeatures_t::copyText(targetFeatures.targetVersion, ke::productVersionText());
}
