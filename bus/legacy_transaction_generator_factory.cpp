#include "bus/legacy_transaction_generator_factory.h"

#include "bus/transaction_generator_impl.h"

namespace pv {

LegacyTransactionGeneratorFactory::LegacyTransactionGeneratorFactory(ChannelBusMaster* channelSide)
    : TransactionGeneratorFactory<TransactionGenerator>(channelSide)
{
}

LegacyTransactionGeneratorFactory::~LegacyTransactionGeneratorFactory() = default;

TransactionGenerator* LegacyTransactionGeneratorFactory::createTransactionGenerator()
{
    return listed<TransactionGenerator>(new TransactionGeneratorImpl(this, channelSide_));
}

} // namespace pv
