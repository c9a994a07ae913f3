#pragma once
// What the three generator makers of a bus master share: the channel side
// their generators work on and the list of the generators still alive. A
// generator leaves the list when it is deleted; the maker deletes those
// left when it goes.

#include "framework/fixed_vector.h"

#include <cstddef>

namespace pv {

class ChannelBusMaster;

template <class G>
class TransactionGeneratorFactory {
public:
    explicit TransactionGeneratorFactory(ChannelBusMaster* channelSide) : channelSide_(channelSide) {}
    // Instantiated only where G is complete (the makers' sources).
    virtual ~TransactionGeneratorFactory()
    {
        while (!generators_.empty()) {
            G* const generator = generators_.back();
            generators_.popBack();
            delete generator;
        }
        generators_.releaseHeap();
    }
    TransactionGeneratorFactory(const TransactionGeneratorFactory&) = delete;
    TransactionGeneratorFactory& operator=(const TransactionGeneratorFactory&) = delete;

    // Called by a generator's destructor.
    void forget(G* generator) { generators_.erase(generator); }
    size_t generatorCount() const { return generators_.liveCount(); }
    ke::FixedVector<G*, 4>& generators() { return generators_; }

protected:
    // Lists a new generator and hands it over.
    template <class Made>
    Made* listed(Made* generator)
    {
        generators_.pushBack(generator);
        return generator;
    }

    ChannelBusMaster* channelSide_;

private:
    ke::FixedVector<G*, 4> generators_;
};

} // namespace pv
