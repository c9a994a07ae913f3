#pragma once

#include <cstdint>

namespace eslapi {

// An object that hands out interfaces by name and minimum revision. Lookups
// are never by type: a name the object does not know, or a revision older
// than asked for, gives a null pointer.
class CAInterface {
public:
    virtual ~CAInterface() = default;

    // The interface `ifName` at revision `minRev` or newer, or null.
    // `actualRev`, when not null, receives the revision found.
    virtual CAInterface* ObtainInterface(const char* ifName, uint32_t minRev,
                                         uint32_t* actualRev) = 0;
};

} // namespace eslapi
