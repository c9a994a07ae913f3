/*
 * Turns a status code into printable text; code 4 has a null entry, so it yields "Unknown" just
 * like codes past the table's end.
 */
#include "bus/response_status.h"

namespace pv {

namespace {

const char* const statusNames[] = {
    "Undefined", "OK", "ABORT", "WAIT", nullptr, "WONTPREFETCH", "DECODEABORT",
    "EXCLUSIVEABORT", "ALIGNMENTABORT", "TRANSFAULT", "RESET_OCCURRED",
};

} // namespace

const char* ResponseStatus::name(uint32_t code)
{
    if (code >= sizeof(statusNames) / sizeof(statusNames[0]) || statusNames[code] == nullptr)
        return "Unknown";
    return statusNames[code];
}

} // namespace pv
