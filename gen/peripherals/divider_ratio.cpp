#include "gen/peripherals/divider_ratio.h"

#include <cmath>

#include "framework/tuvo_types.h"
#include "gen/ports/signal_ports.h"

namespace IoT_Velmora_NMS {

namespace {

constexpr int64_t kFullMin = INT64_MIN;
constexpr int64_t kFullMax = INT64_MAX;

} // namespace

const ke::FilterRow dividerRatioFilterRows[] = {
    {"div", 0x90000010, eslapi::TUVO_PARAM_INT,
     "Clock Rate Divider. This parameter is not exposed via TUVO and can only be set in Ponto", kFullMin, kFullMax, 1,
     "1", false},
    {"mul", 0x9000000f, eslapi::TUVO_PARAM_INT,
     "Clock Rate Multiplier. This parameter is not exposed via TUVO and can only be set in Ponto", kFullMin,
     kFullMax, 1, "1", false},
    {nullptr, 0, 0, nullptr, 0, 0, 0, nullptr, false},
};

const ke::ChildValue unitDividerRatio[] = {
    ke::fixedU64("mul", 1),
    ke::fixedU64("div", 1),
    ke::endOfValues(),
};

uint64_t wholeHertz(double hz)
{
    if (!(hz > 0.0))
        return 0;
    if (hz >= 18446744073709551616.0)
        return UINT64_MAX;
    return static_cast<uint64_t>(hz);
}

void setDividerRatio(ClockRateControl_03& rate, uint64_t mul, uint64_t div)
{
    if (mul <= UINT32_MAX && div <= UINT32_MAX)
        rate.set(static_cast<uint32_t>(mul), static_cast<uint32_t>(div));
    else
        rate.set64(mul, div);
}

} // namespace IoT_Velmora_NMS
