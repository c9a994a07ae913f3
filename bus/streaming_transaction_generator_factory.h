#pragma once
// The bus master component's maker of streaming generators
// ("createStreamingTransactionGenerator"); it lists the generators it made
// until they die.

#include "bus/transaction_generator_factory.h"

namespace pv {

class StreamingTransactionGenerator;

class StreamingTransactionGeneratorFactory : public TransactionGeneratorFactory<StreamingTransactionGenerator> {
public:
    explicit StreamingTransactionGeneratorFactory(ChannelBusMaster* channelSide);
    ~StreamingTransactionGeneratorFactory() override;

    // The caller owns the generator.
    virtual StreamingTransactionGenerator* createStreamingTransactionGenerator();
};

} // namespace pv
