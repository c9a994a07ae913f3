// The memory add-on of a Nerio instance: memory spaces and their access.
// Attaches to (registers its Nerio functions on) a non-null instance.
#pragma once

namespace nerio {
namespace r0main {

class NerioInstance;

class NerioInstanceMemory {
public:
    explicit NerioInstanceMemory(NerioInstance* instance) : instance(instance) {}
    // Releases what the add-on owns.
    virtual ~NerioInstanceMemory() = default;
    NerioInstanceMemory(const NerioInstanceMemory&) = delete;
    NerioInstanceMemory& operator=(const NerioInstanceMemory&) = delete;

    NerioInstance* getInstance() const { return instance; }

private:
    NerioInstance* instance;
};

} // namespace r0main
} // namespace nerio
