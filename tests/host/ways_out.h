#pragma once
// What a process singleton's construction may put between itself and an
// exit asked for inside it (ProcessSingleton::exitProcess): the process must
// end with the code asked for whichever it is.

#include <stdexcept>

namespace hosttest {

using Inside = void (*)();

inline void directly(Inside inside) { inside(); }
inline void throughANoexceptFunction(Inside inside) noexcept { inside(); }
inline void throughACatchAllThatSwallows(Inside inside)
{
    try {
        inside();
    } catch (...) {
    }
}
inline void throughACatchAllThatThrowsAnother(Inside inside)
{
    try {
        inside();
    } catch (...) {
        throw std::runtime_error("cleaning up failed");
    }
}

// One row a way, for the tables of cases.
struct WayOut {
    const char* name;
    void (*between)(Inside);
};

inline constexpr WayOut waysOut[] = {
    {"directly", directly},
    {"a noexcept function", throughANoexceptFunction},
    {"a catch (...) that swallows", throughACatchAllThatSwallows},
    {"a catch (...) that throws another", throughACatchAllThatThrowsAnother},
};

} // namespace hosttest
