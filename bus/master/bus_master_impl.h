#pragma once
// The bus master component as instantiated: the component with its three
// generator makers, bound to the "control" port's create behaviours.

#include "bus/legacy_transaction_generator_factory.h"
#include "bus/master/bus_master.h"
#include "bus/random_context_transaction_generator_factory.h"
#include "bus/streaming_transaction_generator_factory.h"

#include <string>

namespace pv {

class BusMasterImpl : public BusMaster,
                      public LegacyTransactionGeneratorFactory,
                      public StreamingTransactionGeneratorFactory,
                      public RandomContextTransactionGeneratorFactory {
public:
    BusMasterImpl(const std::string& name, ke::SimulationContext* context);
    // The makers delete the generators still alive, newest maker first.
    ~BusMasterImpl() override;
};

} // namespace pv
