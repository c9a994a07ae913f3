// The disassembler add-on of a Nerio instance.
// Attaches to (registers its Nerio functions on) a non-null instance.
#pragma once

namespace nerio {
namespace r0main {

class NerioInstance;

class NerioInstanceDisassembler {
public:
    explicit NerioInstanceDisassembler(NerioInstance* instance) : instance(instance) {}
    // Releases what the add-on owns.
    virtual ~NerioInstanceDisassembler() = default;
    NerioInstanceDisassembler(const NerioInstanceDisassembler&) = delete;
    NerioInstanceDisassembler& operator=(const NerioInstanceDisassembler&) = delete;

    NerioInstance* getInstance() const { return instance; }

private:
    NerioInstance* instance;
};

} // namespace r0main
} // namespace nerio
