#pragma once
// A branch-predictor invalidation (type 1), of everything or of one
// virtual address.

#include "bus/dvm/dvm_message.h"

namespace DVM {

class BranchPredictorInvalidate : public Message {
public:
    BranchPredictorInvalidate() : Message(static_cast<uint32_t>(MessageType::BranchPredictorInvalidate)) {}

    std::ostream& print(std::ostream& out) const override;
    uint64_t encode(uint64_t& second) const override;
    void decode(uint64_t first, uint64_t second) override;
    bool isValid() const { return true; }

    bool addressValid = false;
    uint64_t address = 0;
};

} // namespace DVM
