#pragma once
// The bus master component's maker of random-context generators
// ("createRandomContextTransactionGenerator"); it lists the generators it
// made until they die.

#include "bus/transaction_generator_factory.h"

namespace pv {

class RandomContextTransactionGenerator;

class RandomContextTransactionGeneratorFactory
    : public TransactionGeneratorFactory<RandomContextTransactionGenerator> {
public:
    explicit RandomContextTransactionGeneratorFactory(ChannelBusMaster* channelSide);
    ~RandomContextTransactionGeneratorFactory() override;

    // The caller owns the generator.
    virtual RandomContextTransactionGenerator* createRandomContextTransactionGenerator();
};

} // namespace pv
