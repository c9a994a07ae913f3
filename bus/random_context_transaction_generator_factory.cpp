#include "bus/random_context_transaction_generator_factory.h"

#include "bus/random_context_transaction_generator_impl.h"

namespace pv {

RandomContextTransactionGenerator* RandomContextTransactionGeneratorFactory::createRandomContextTransactionGenerator()
{
    RandomContextTransactionGeneratorImpl* const generator = new RandomContextTransactionGeneratorImpl(this, channelSide_);
    generators_.pushBack(generator);
    return generator;
}

} // namespace pv
