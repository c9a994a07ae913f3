#pragma once
// The bus master component's maker of streaming generators
// ("createStreamingTransactionGenerator"); it lists the generators it made
// until they die.

#include "framework/fixed_vector.h"

namespace pv {

class ChannelBusMaster;
class StreamingTransactionGenerator;

class StreamingTransactionGeneratorFactory {
public:
    explicit StreamingTransactionGeneratorFactory(ChannelBusMaster* channelSide) : channelSide_(channelSide) {}
    virtual ~StreamingTransactionGeneratorFactory() = default;
    StreamingTransactionGeneratorFactory(const StreamingTransactionGeneratorFactory&) = delete;
    StreamingTransactionGeneratorFactory& operator=(const StreamingTransactionGeneratorFactory&) = delete;

    // The caller owns the generator.
    virtual StreamingTransactionGenerator* createStreamingTransactionGenerator();

    void forget(StreamingTransactionGenerator* generator) { generators_.erase(generator); }
    size_t generatorCount() const { return generators_.liveCount(); }

private:
    ChannelBusMaster* channelSide_;
    ke::FixedVector<StreamingTransactionGenerator*, 4> generators_;
};

} // namespace pv
