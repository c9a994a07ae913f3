/*
 * Creates clock dividers and describes their two ratio parameters to the framework. The
 * description is one shared object, which each factory registers in its constructor under an empty
 * path.
 */
#include "components/clocks/clock_divider_factory.h"

#include "components/clocks/clock_divider.h"
#include "framework/debug/basic_target_info.h"

#include <cstdint>

namespace ke {

class ClockDividerFactory::ThisTargetInfo : public BasicTargetInfo {
public:
    void describe() override
    {
        initPeripheral("ClockDivider",
                       "A ClockDivider is a library component that takes a ClockSignal on its input port (which "
                       "could come from the output of a MasterClock, or from another ClockDivider), and generates a "
                       "new ClockSignal on its output port, representing a clock frequency that is related to the "
                       "input clock by the ratio of the multiply and divide parameters.",
                       "");
        // A ratio is never negative: with a range the listing shows it and
        // the command line refuses "-1", which would read as 2^64 - 1.
        addIntParameter("mul", 0, INT64_MAX, 1, false,
                        "Clock Rate Multiplier. This parameter is not exposed via TUVO and can only be set in Ponto");
        // The range lets 0 through for the divisor too; ClockDivider::setRate then warns and falls
        // back to a 0 Hz clock.
        addIntParameter("div", 0, INT64_MAX, 1, false,
                        "Clock Rate Divider. This parameter is not exposed via TUVO and can only be set in Ponto");
    }

    // One per process, built on first use.
    static ThisTargetInfo& get()
    {
        // A function-local static is initialised once even if several threads make the first call
        // together.
        static ThisTargetInfo info;
        return info;
    }
};

ClockDividerFactory::ClockDividerFactory()
{
    addInstanceInfo(*ThisTargetInfo::get().getTargetInfo(), "");
}

ComponentBase* ClockDividerFactory::instantiate(const std::string& name, SimulationContext* context,
                                                const Params& params)
{
    // The constructor reads the parameters itself and starts both from 1. That repeats the
    // defaults listed in describe, so the two places have to change together.
    return new ClockDivider(name, context, params);
}

ComponentFactory* ClockDividerFactory_new()
{
    return new ClockDividerFactory();
}

} // namespace ke
