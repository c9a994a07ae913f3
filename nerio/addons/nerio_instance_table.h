// The table add-on of a Nerio instance.
// Attaches to (registers its Nerio functions on) a non-null instance.
#pragma once

namespace nerio {
namespace r0main {

class NerioInstance;

class NerioInstanceTable {
public:
    explicit NerioInstanceTable(NerioInstance* instance) : instance(instance) {}
    // Releases what the add-on owns.
    virtual ~NerioInstanceTable() = default;
    NerioInstanceTable(const NerioInstanceTable&) = delete;
    NerioInstanceTable& operator=(const NerioInstanceTable&) = delete;

    NerioInstance* getInstance() const { return instance; }

private:
    NerioInstance* instance;
};

} // namespace r0main
} // namespace nerio
