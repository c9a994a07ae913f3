// The debuggable-state add-on of a Nerio instance.
// Attaches to (registers its Nerio functions on) a non-null instance.
#pragma once

namespace nerio {
namespace r0main {

class NerioInstance;

class NerioInstanceDebuggableState {
public:
    explicit NerioInstanceDebuggableState(NerioInstance* instance) : instance(instance) {}
    // Releases what the add-on owns.
    virtual ~NerioInstanceDebuggableState() = default;
    NerioInstanceDebuggableState(const NerioInstanceDebuggableState&) = delete;
    NerioInstanceDebuggableState& operator=(const NerioInstanceDebuggableState&) = delete;

    NerioInstance* getInstance() const { return instance; }

private:
    NerioInstance* instance;
};

} // namespace r0main
} // namespace nerio
