#include "components/power/pchannel_power_mode.h"

#include <ostream>

namespace {

const trace_source_details::enum_entry modeNames[] = {
    {0, "OFF"},      {1, "OFF_EMU"}, {2, "MEM_RET"}, {3, "MEM_RET_EMU"}, {4, "LOGIC_RET"}, {5, "FULL_RET"},
    {6, "MEM_OFF"},  {7, "FUNC_RET"}, {8, "ON"},     {9, "WARM_RST"},    {10, "DBG_RECOV"},
};
constexpr size_t modeCount = sizeof modeNames / sizeof modeNames[0];

} // namespace

namespace ke {
namespace pchannel {

const char* powerModeName(uint32_t mode) { return mode < modeCount ? modeNames[mode].name : "<unknown>"; }

std::ostream& operator<<(std::ostream& out, power_mode_enum_t mode) { return out << powerModeName(mode); }

void powerModeEnumTable(trace_source_details::enum_table& table)
{
    for (const trace_source_details::enum_entry& entry : modeNames)
        if (table.lookup(entry.value) == nullptr)
            table.add(entry.value, entry.name);
}

} // namespace pchannel
} // namespace ke

const trace_source_details::enum_entry*
trace_source_details::enum_names<ke::pchannel::power_mode_enum_t>::table(size_t& count)
{
    count = modeCount;
    return modeNames;
}
