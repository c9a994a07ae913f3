/*
 * Completes the bus master by binding the control port's three create behaviours to the generator
 * makers it inherits, each built on the same master channel side.
 */
#include "bus/master/bus_master_impl.h"

#include "bus/random_context_transaction_generator.h"
#include "bus/streaming_transaction_generator.h"
#include "bus/transaction_generator.h"

namespace pv {

BusMasterImpl::BusMasterImpl(const std::string& name, ke::SimulationContext* context)
    : BusMaster(name, context), LegacyTransactionGeneratorFactory(&master),
      StreamingTransactionGeneratorFactory(&master), RandomContextTransactionGeneratorFactory(&master)
{
    // The casts select the base subobject that each bound method belongs to.
    control.createTransactionGenerator.bind<&LegacyTransactionGeneratorFactory::createTransactionGenerator>(
        static_cast<LegacyTransactionGeneratorFactory*>(this));
    control.createStreamingTransactionGenerator
        .bind<&StreamingTransactionGeneratorFactory::createStreamingTransactionGenerator>(
            static_cast<StreamingTransactionGeneratorFactory*>(this));
    control.createRandomContextTransactionGenerator
        .bind<&RandomContextTransactionGeneratorFactory::createRandomContextTransactionGenerator>(
            static_cast<RandomContextTransactionGeneratorFactory*>(this));
}

// BusMaster is the first base and so is destroyed last: master outlives the makers that hold its
// address.
BusMasterImpl::~BusMasterImpl() = default;

} // namespace pv
