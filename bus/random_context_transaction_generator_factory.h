#pragma once
// The bus master component's maker of random-context generators
// ("createRandomContextTransactionGenerator"); it lists the generators it
// made until they die.

#include "framework/fixed_vector.h"

namespace pv {

class ChannelBusMaster;
class RandomContextTransactionGenerator;

class RandomContextTransactionGeneratorFactory {
public:
    explicit RandomContextTransactionGeneratorFactory(ChannelBusMaster* channelSide) : channelSide_(channelSide) {}
    virtual ~RandomContextTransactionGeneratorFactory() = default;
    RandomContextTransactionGeneratorFactory(const RandomContextTransactionGeneratorFactory&) = delete;
    RandomContextTransactionGeneratorFactory& operator=(const RandomContextTransactionGeneratorFactory&) = delete;

    // The caller owns the generator.
    virtual RandomContextTransactionGenerator* createRandomContextTransactionGenerator();

    void forget(RandomContextTransactionGenerator* generator) { generators_.erase(generator); }
    size_t generatorCount() const { return generators_.liveCount(); }

private:
    ChannelBusMaster* channelSide_;
    ke::FixedVector<RandomContextTransactionGenerator*, 4> generators_;
};

} // namespace pv
