#pragma once
// Creates the legacy transaction generators of a bus master
// ("createTransactionGenerator") and keeps the list of those alive.

#include "bus/transaction_generator_factory.h"

namespace pv {

class TransactionGenerator;

class LegacyTransactionGeneratorFactory : public TransactionGeneratorFactory<TransactionGenerator> {
public:
    explicit LegacyTransactionGeneratorFactory(ChannelBusMaster* channelSide);
    ~LegacyTransactionGeneratorFactory() override;

    // A new generator on this factory's channel side, owned by the caller.
    virtual TransactionGenerator* createTransactionGenerator();
};

} // namespace pv
