// The add-on set of a Nerio instance: owns the optional add-ons (events,
// resources, breakpoints, memory, ...) that serve the instance's further
// functions. Each add-on is created on first use and destroyed with the
// set, in reverse order of the slots. The slots are filled as the add-ons
// are built; for now the set holds only its instance.
#pragma once

namespace nerio {
namespace r0main {

class NerioInstance;

class NerioInstanceAddOns {
public:
    explicit NerioInstanceAddOns(NerioInstance& instance);
    ~NerioInstanceAddOns();
    NerioInstanceAddOns(const NerioInstanceAddOns&) = delete;
    NerioInstanceAddOns& operator=(const NerioInstanceAddOns&) = delete;

    NerioInstance& getInstance() const { return instance; }

private:
    NerioInstance& instance;
};

} // namespace r0main
} // namespace nerio
