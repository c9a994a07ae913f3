#pragma once
// A DVM hint (type 6): no fields, W0 = 0x6000.

#include "bus/dvm/dvm_message.h"

namespace DVM {

class Hint : public Message {
public:
    Hint() : Message(static_cast<uint32_t>(MessageType::Hint)) {}

    std::ostream& print(std::ostream& out) const override;
    uint64_t encode(uint64_t& second) const override;
    void decode(uint64_t, uint64_t) override {}
    bool isValid() const { return true; }
};

} // namespace DVM
