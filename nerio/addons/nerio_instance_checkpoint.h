// The checkpoint add-on of a Nerio instance.
// Attaches to (registers its Nerio functions on) a non-null instance.
#pragma once

namespace nerio {
namespace r0main {

class NerioInstance;

class NerioInstanceCheckpoint {
public:
    explicit NerioInstanceCheckpoint(NerioInstance* instance) : instance(instance) {}
    // Releases what the add-on owns.
    virtual ~NerioInstanceCheckpoint() = default;
    NerioInstanceCheckpoint(const NerioInstanceCheckpoint&) = delete;
    NerioInstanceCheckpoint& operator=(const NerioInstanceCheckpoint&) = delete;

    NerioInstance* getInstance() const { return instance; }

private:
    NerioInstance* instance;
};

} // namespace r0main
} // namespace nerio
