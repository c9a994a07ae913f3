#pragma once
// A master clock and dividers below it on the fake scheduler, connected as a
// composition connects them and pushed as interconnect pushes them.

#include <memory>
#include <string>
#include <vector>

#include "components/clocks/clock_divider.h"
#include "components/clocks/master_clock.h"
#include "framework/params.h"
#include "tests/framework/fake_environment.h"

namespace clocktest {

inline ke::Params ratio(uint64_t mul, uint64_t div)
{
    ke::Params p;
    p["mul"] = static_cast<unsigned long long>(mul);
    p["div"] = static_cast<unsigned long long>(div);
    return p;
}

struct ClockTree {
    explicit ClockTree(double resolution = 1e-12) : env(resolution) {}

    ke::MasterClock& master()
    {
        if (!clk)
            clk.reset(new ke::MasterClock("top:clk", &env.context));
        return *clk;
    }

    // A divider fed by `input` (the master clock's or another divider's clk_out).
    ke::ClockDivider& divider(const std::string& name, uint64_t mul, uint64_t div, ke::ClockSignal* input)
    {
        dividers.emplace_back(new ke::ClockDivider("top:" + name, &env.context, ratio(mul, div)));
        if (input != nullptr)
            input->connect(dividers.back()->clk_in);
        return *dividers.back();
    }

    void interconnect()
    {
        if (clk)
            clk->getControlPort().interconnect();
        for (auto& d : dividers)
            d->getControlPort().interconnect();
    }

    fakeenv::Environment env;
    std::unique_ptr<ke::MasterClock> clk;
    std::vector<std::unique_ptr<ke::ClockDivider>> dividers;
};

} // namespace clocktest
