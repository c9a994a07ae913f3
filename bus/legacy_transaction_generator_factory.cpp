#include "bus/legacy_transaction_generator_factory.h"

#include "bus/transaction_generator_impl.h"

namespace pv {

LegacyTransactionGeneratorFactory::~LegacyTransactionGeneratorFactory() = default;

TransactionGenerator* LegacyTransactionGeneratorFactory::createTransactionGenerator()
{
    TransactionGenerator* generator = new TransactionGeneratorImpl(this, channelSide_);
    generators_.pushBack(generator);
    return generator;
}

} // namespace pv
