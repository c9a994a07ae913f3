#pragma once
// A DVM synchronisation (type 4): no fields, W0 = 0xC000.

#include "bus/dvm/dvm_message.h"

namespace DVM {

class Sync : public Message {
public:
    Sync() : Message(static_cast<uint32_t>(MessageType::Sync)) {}

    std::ostream& print(std::ostream& out) const override;
    uint64_t encode(uint64_t& second) const override;
    void decode(uint64_t, uint64_t) override {}
    bool isValid() const { return true; }
};

} // namespace DVM
