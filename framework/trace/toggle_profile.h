#pragma once
// One toggle profile: it waits for its start token, switches its units on,
// waits for its stop token, switches them off, and so on.

#include <cstdint>
#include <string>
#include <vector>

namespace ToggleInterface {

class ToggleZULInterface;

struct ToggleProfile {
    enum Method : uint32_t { Exact = 0, Substr = 1 };

    // Empty when not given.
    std::string startToken;
    std::string stopToken;
    // A null place stands for a unit that was not found and not required.
    std::vector<ToggleZULInterface*> units;
    uint32_t startMethod = Exact;
    uint32_t stopMethod = Exact;
    // The units count as switched on.
    bool active = true;
};

} // namespace ToggleInterface
