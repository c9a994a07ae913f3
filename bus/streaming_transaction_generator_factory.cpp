#include "bus/streaming_transaction_generator_factory.h"

#include "bus/streaming_transaction_generator_impl.h"

namespace pv {

StreamingTransactionGeneratorFactory::StreamingTransactionGeneratorFactory(ChannelBusMaster* channelSide)
    : TransactionGeneratorFactory<StreamingTransactionGenerator>(channelSide)
{
}

StreamingTransactionGeneratorFactory::~StreamingTransactionGeneratorFactory() = default;

StreamingTransactionGenerator* StreamingTransactionGeneratorFactory::createStreamingTransactionGenerator()
{
    return listed<StreamingTransactionGenerator>(new StreamingTransactionGeneratorImpl(this, channelSide_));
}

} // namespace pv
