#include "nerio/records/instance_info.h"

#include "nerio/support/nerio_string_utils.h"
#include "nerio/support/nerio_wildcard_match.h"

#include <cerrno>
#include <cstdlib>

namespace nerio {
namespace r0main {

namespace {

// The whole piece as an unsigned number the way strtoull with base 0 reads
// it (leading blanks and a sign allowed).
bool readInstanceId(const std::string& piece, uint64_t& value)
{
    const char* begin = piece.c_str();
    char* end = nullptr;
    errno = 0;
    value = std::strtoull(begin, &end, 0);
    return errno == 0 && end != begin && end == begin + piece.size();
}

} // namespace

bool InstanceInfo::matchesPattern(const std::string& piece, bool& coreTaken) const
{
    uint64_t id = 0;
    if (readInstanceId(piece, id))
        return id == instId;
    if (piece == "all")
        return true;
    if (piece == "components")
        return startsWith(instName, "component.");
    if (piece == "cores")
        return executesSoftware();
    if (piece == "core") {
        if (coreTaken || !executesSoftware())
            return false;
        coreTaken = true;
        return true;
    }
    return wildcardMatch(piece, instName);
}

bool InstanceInfo::executesSoftware() const
{
    if (!startsWith(instName, "component."))
        return false;
    const auto property = properties.find("executesSoftware");
    // Unreadable boolean text counts as false.
    return property != properties.end() && property->second.toBool(false);
}

} // namespace r0main
} // namespace nerio
