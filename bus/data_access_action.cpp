/*
 * Prints a data access action as its enumerator name.
 */
#include "bus/data_access_action.h"

#include <ostream>

namespace pv {

std::ostream& operator<<(std::ostream& out, DataAccessAction action)
{
    switch (action) {
    case DataAccessAction::DO_DATA_ACCESS:
        return out << "DO_DATA_ACCESS";
    case DataAccessAction::DO_DOWNSTREAM_BUS_ACCESS:
        return out << "DO_DOWNSTREAM_BUS_ACCESS";
    case DataAccessAction::ABORT_DATA_ACCESS:
        return out << "ABORT_DATA_ACCESS";
    }
    // Reached only by values outside the enumeration, such as 3, which leave the stream unchanged.
    return out;
}

} // namespace pv
