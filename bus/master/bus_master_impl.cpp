#include "bus/master/bus_master_impl.h"

#include "bus/random_context_transaction_generator.h"
#include "bus/transaction_generator.h"

namespace pv {

BusMasterImpl::BusMasterImpl(const std::string& name)
    : ke::Component(name, nullptr), LegacyTransactionGeneratorFactory(&channels),
      RandomContextTransactionGeneratorFactory(&channels), channels(&pvbusMaster)
{
    publishPeerPort("pvbus_m", &pvbusMaster);
    publishPeerPort("control", &control);
    control.createTransactionGenerator.bind<&LegacyTransactionGeneratorFactory::createTransactionGenerator>(
        static_cast<LegacyTransactionGeneratorFactory*>(this));
    control.createRandomContextTransactionGenerator
        .bind<&RandomContextTransactionGeneratorFactory::createRandomContextTransactionGenerator>(
            static_cast<RandomContextTransactionGeneratorFactory*>(this));
}

BusMasterImpl::~BusMasterImpl() = default;

bool BusMasterImpl::handleEvent(uint32_t event, const char*)
{
    if (event != 0)
        return false;
    const std::string name = getHierarchicalName();
    node.discoverDownstream(pvbusMaster, name.c_str());
    return true;
}

} // namespace pv
