#pragma once
// The firewall's write-rule bits in the `rule` column of its register rows.

#include <cstdint>

namespace Firewall_ns {

namespace RegisterRule {
// Written whatever LD_CTRL says (RWE_CTRL, FE_CTRL, ME_CTRL, EDR_CTRL).
constexpr uint32_t exemptFromLockdown = 0x1;
// Not taken, without error, while the selected region is locked.
constexpr uint32_t ignoredWhileLocked = 0x2;
// Read and written by secure accesses only (a cell of the firewall's bank).
constexpr uint32_t secureOnly = 0x4;
} // namespace RegisterRule

} // namespace Firewall_ns
