// The per-instance execution add-on of a Nerio instance: running and stopping one instance.
// Attaches to (registers its Nerio functions on) a non-null instance.
#pragma once

namespace nerio {
namespace r0main {

class NerioInstance;

class NerioInstancePerInstanceExecution {
public:
    explicit NerioInstancePerInstanceExecution(NerioInstance* instance) : instance(instance) {}
    // Releases what the add-on owns.
    virtual ~NerioInstancePerInstanceExecution() = default;
    NerioInstancePerInstanceExecution(const NerioInstancePerInstanceExecution&) = delete;
    NerioInstancePerInstanceExecution& operator=(const NerioInstancePerInstanceExecution&) = delete;

    NerioInstance* getInstance() const { return instance; }

private:
    NerioInstance* instance;
};

} // namespace r0main
} // namespace nerio
