#pragma once
// The report of ZOLVAR_BUS_SLAVE_UNALIGNED, printed by the first bus slave
// built while it is set (and again only when its value changes): the
// shares of slave storage to be placed on a host-page boundary, on a 1 KiB
// boundary and off both. They are only checked and reported; storage
// placement does not depend on them.

#include <iosfwd>
#include <string>

namespace pv {

class UnalignedStorageReport {
public:
    // Reports the variable when it is set and this value was not reported
    // yet (to `out`, problems to `err`).
    static void fromEnvironment(std::ostream& out, std::ostream& err);
    // Reports `text`; a malformed text is reported and ends the process
    // with exit code 1.
    static void report(const std::string& text, std::ostream& out, std::ostream& err);
};

} // namespace pv
