#include "bus/streaming_transaction_generator_factory.h"

#include "bus/streaming_transaction_generator_impl.h"

namespace pv {

StreamingTransactionGenerator* StreamingTransactionGeneratorFactory::createStreamingTransactionGenerator()
{
    StreamingTransactionGeneratorImpl* const generator = new StreamingTransactionGeneratorImpl(this, channelSide_);
    generators_.pushBack(generator);
    return generator;
}

} // namespace pv
