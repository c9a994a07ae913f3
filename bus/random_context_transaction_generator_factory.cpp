/*
 * Makes random-context generators for one channel bus master and enters each in the list kept by
 * the base class.
 */
#include "bus/random_context_transaction_generator_factory.h"

#include "bus/random_context_transaction_generator_impl.h"

namespace pv {

RandomContextTransactionGeneratorFactory::RandomContextTransactionGeneratorFactory(ChannelBusMaster* channelSide)
    : TransactionGeneratorFactory<RandomContextTransactionGenerator>(channelSide)
{
}

RandomContextTransactionGeneratorFactory::~RandomContextTransactionGeneratorFactory() = default;

RandomContextTransactionGenerator* RandomContextTransactionGeneratorFactory::createRandomContextTransactionGenerator()
{
    // The generator receives this factory so that its destructor can take it off the list again.
    return listed<RandomContextTransactionGenerator>(new RandomContextTransactionGeneratorImpl(this, channelSide_));
}

} // namespace pv
