#pragma once
// Creates the legacy transaction generators of a bus master and keeps the
// list of those alive.

#include "framework/fixed_vector.h"

namespace pv {

class ChannelBusMaster;
class TransactionGenerator;

class LegacyTransactionGeneratorFactory {
public:
    explicit LegacyTransactionGeneratorFactory(ChannelBusMaster* channelSide) : channelSide_(channelSide) {}
    virtual ~LegacyTransactionGeneratorFactory();
    LegacyTransactionGeneratorFactory(const LegacyTransactionGeneratorFactory&) = delete;
    LegacyTransactionGeneratorFactory& operator=(const LegacyTransactionGeneratorFactory&) = delete;

    // A new generator on this factory's channel side, owned by the caller.
    TransactionGenerator* createTransactionGenerator();
    // Called by a generator's destructor.
    void removeGenerator(TransactionGenerator* generator) { generators_.erase(generator); }

    ke::FixedVector<TransactionGenerator*, 4>& generators() { return generators_; }

private:
    ChannelBusMaster* channelSide_;
    ke::FixedVector<TransactionGenerator*, 4> generators_;
};

} // namespace pv
