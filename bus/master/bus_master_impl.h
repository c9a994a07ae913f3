#pragma once
// The bus master component (least form): its channel side behind "pvbus_m",
// the legacy and random-context generator makers behind "control", and its
// topology node, walked from "pvbus_m" when the bus map asks for discovery.

#include "bus/bus.h"
#include "bus/bus_node.h"
#include "bus/channel_bus_master.h"
#include "bus/legacy_transaction_generator_factory.h"
#include "bus/master/master_bus_node.h"
#include "bus/random_context_transaction_generator_factory.h"
#include "bus/transaction_master_control.h"
#include "framework/component.h"

#include <string>

namespace pv {

class BusMasterImpl : public ke::Component,
                      public LegacyTransactionGeneratorFactory,
                      public RandomContextTransactionGeneratorFactory,
                      public BusNode::Handler {
public:
    explicit BusMasterImpl(const std::string& name);
    ~BusMasterImpl() override;

    // Event 0 starts a walk from "pvbus_m".
    bool handleEvent(uint32_t event, const char* text) override;

    Bus pvbusMaster;
    TransactionMasterControl control;
    ChannelBusMaster channels;
    MasterBusNode node;
};

} // namespace pv
