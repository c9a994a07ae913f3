#include "gen/peripherals/component_frequency_probe.h"

#include <cmath>
#include <sstream>

#include "framework/debug_table.h"
#include "framework/frequency_source.h"
#include "framework/node.h"
#include "gen/kit/debug_adaptor_rows.h"
#include "gen/kit/board_component_factory.h"

namespace IoT_Velmora_NMS {

const ke::DebugParameterRow Component__FrequencyProbe::parameterRows[] = {
    {0x10000000, "diagnostics", ke::parameterMember<&Component__FrequencyProbe::diagnostics_>(), "Diagnostics", 0,
     "0", 0, 4, false, false},
    {0, nullptr, {}, nullptr, 0, nullptr, 0, 0, false, false},
};

const ke::DebugTable Component__FrequencyProbe::debugTable = {"FrequencyProbe", nullptr, parameterRows, nullptr};

Component__FrequencyProbe::FreqObserver::~FreqObserver()
{
    ke::ClockPush::withdraw(this);
    if (source != nullptr)
        source->removeFrequencyObserver(this);
}

void Component__FrequencyProbe::FreqObserver::notifyFrequencySourceDestroyed(ke::v1_scheduler::FrequencySource*)
{
    source = nullptr;
    last_rate = 0.0;
}

void Component__FrequencyProbe::FreqObserver::rateChanged()
{
    if (ke::ClockPush::open()) {
        ke::ClockPush::settleLater(this);
        return;
    }
    const double rate = source != nullptr ? source->getFrequency() : 0.0;
    const double previous = last_rate;
    last_rate = rate;
    const bool changed = rate != previous || std::isnan(rate) || std::isnan(previous);
    if (changed && owner != nullptr)
        owner->reportFrequency(rate);
}

void Component__FrequencyProbe::FreqObserver::attach(ke::v1_scheduler::FrequencySource* newSource)
{
    if (source != nullptr)
        source->removeFrequencyObserver(this);
    source = newSource;
    if (source == nullptr)
        return;
    source->addFrequencyObserver(this);
    rateChanged();
}

Component__FrequencyProbe::Component__FrequencyProbe(const char* name, ke::SimulationContext* context,
                                                     const ke::Params& params)
    : KelvorComponent(name, context, params, nullptr, &debugTable), observer_(ke::getRelativeHierarchicalName(*this))
{
    setDebugAdaptorSettings(Component__FrequencyProbe_TUVO);
    takeParameterDescriptions(&FrequencyProbe_GetFactory);
    ports_.clk_in.setClock.bind<&Component__FrequencyProbe::setClock>(this);
    ports_.freq_changed.getValue.bind<&Component__FrequencyProbe::getValue>(this);
    publishPorts(externalPorts(ports_).data());
    applyParameterValues();
}

Component__FrequencyProbe::~Component__FrequencyProbe() = default;

void Component__FrequencyProbe::setClock(ke::v1_scheduler::FrequencySource* source)
{
    observer_.attach(source);
}

uint32_t Component__FrequencyProbe::publishedFrequency(double hz)
{
    // A double beyond 2^64 has no defined conversion to an integer; fmod of
    // the whole part is exact for every finite double.
    if (!(hz > 0.0) || std::isinf(hz))
        return 0;
    return static_cast<uint32_t>(std::fmod(std::trunc(hz), 4294967296.0));
}

uint32_t Component__FrequencyProbe::getValue() { return publishedFrequency(observer_.last_rate); }

void Component__FrequencyProbe::reportFrequency(double hz)
{
    if (diagnostics_ > 0) {
        std::ostringstream text;
        text << ke::getRelativeHierarchicalName(*this) << ": frequency = " << hz / 1000000 << "MHz\n";
        message(text.str(), Info);
    }
    // The port carries 32 bits: a rate of 2^32 Hz or more passes its low half.
    if (!ports_.freq_changed.setValue.isUnbound())
        ports_.freq_changed.setValue(publishedFrequency(hz));
}

void Component__FrequencyProbe::onReset(int level)
{
    resetChildren(level);
    observer_.owner = this;
    reportFrequency(observer_.last_rate);
}

void Component__FrequencyProbe::onTerminate()
{
    terminateChildren();
    observer_.owner = nullptr;
}

ke::ComponentFactory* FrequencyProbe_GetFactory()
{
    static const eslapi::TUVOTargetInfo_t info = unreleasedTargetInfo("FrequencyProbe", "Clock Frequency observer");
    return newBoardFactory<Component__FrequencyProbe>(info, Component__FrequencyProbe::debugTable, nullptr);
}

} // namespace IoT_Velmora_NMS
