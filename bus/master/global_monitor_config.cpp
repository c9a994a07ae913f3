/*
 * Prints the monitor settings as an aligned table, one line for each printed setting, through a
 * small template that takes both numbers and booleans.
 */
#include "bus/master/global_monitor_config.h"

#include "framework/text/stream_format_guard.h"

#include <iomanip>
#include <ostream>

namespace FastRAM {

namespace {

template <class T>
void printSetting(std::ostream& out, const char* prefix, const char* name, T value)
{
    // setw holds for the next output only, so it pads the name and not the value. The longest name
    // has 46 characters, which leaves one space before the equals sign.
    out << prefix << std::left << std::setw(47) << name << "= " << value << '\n';
}

} // namespace

std::ostream& GlobalMonitorConfig::print(std::ostream& out, const char* prefix) const
{
    const ke::StreamFormatGuard keep(out);
    // Booleans come out as true or false and numbers in decimal, whatever the caller had set;
    // these flags stay on the stream until the guard puts the old ones back.
    out << std::boolalpha << std::dec;
    printSetting(out, prefix, "number_of_monitors", number_of_monitors);
    printSetting(out, prefix, "log2_granule_size", log2_granule_size);
    printSetting(out, prefix, "match_secure_state", match_secure_state);
    printSetting(out, prefix, "match_access_width", match_access_width);
    printSetting(out, prefix, "apply_access_width_criteria_to_non_excl_stores",
                 apply_access_width_criteria_to_non_excl_stores);
    printSetting(out, prefix, "clear_on_stex_success", clear_on_stex_success);
    printSetting(out, prefix, "clear_on_stex_address_mismatch", clear_on_stex_address_mismatch);
    printSetting(out, prefix, "clear_on_store_from_same_master", clear_on_store_from_same_master);
    printSetting(out, prefix, "clear_on_atomic_from_same_master", clear_on_atomic_from_same_master);
    return out;
}

} // namespace FastRAM
