// The stepping add-on of a Nerio instance.
// Attaches to (registers its Nerio functions on) a non-null instance.
#pragma once

namespace nerio {
namespace r0main {

class NerioInstance;

class NerioInstanceStep {
public:
    explicit NerioInstanceStep(NerioInstance* instance) : instance(instance) {}
    // Releases what the add-on owns.
    virtual ~NerioInstanceStep() = default;
    NerioInstanceStep(const NerioInstanceStep&) = delete;
    NerioInstanceStep& operator=(const NerioInstanceStep&) = delete;

    NerioInstance* getInstance() const { return instance; }

private:
    NerioInstance* instance;
};

} // namespace r0main
} // namespace nerio
