#pragma once
// The device port, protocol "Qor::pv.PVDevice": the register reads and
// writes a peripheral implements, and "revokePrefetch", which the
// peripheral calls to say that data it answered earlier is stale.

#include "bus/address_range.h"
#include "bus/read_transaction.h"
#include "bus/tx_result.h"
#include "bus/write_transaction.h"
#include "framework/master_connector.h"
#include "framework/port.h"
#include "framework/slave_connector.h"

#include <cstdint>

namespace pv {

class RevokeTransaction;

class Device : public ke::Port {
public:
    Device();
    ~Device() override;

    ke::SlaveConnector<Tx_Result (*)(ReadTransaction)> read;
    ke::SlaveConnector<Tx_Result (*)(WriteTransaction)> write;
    ke::SlaveConnector<Tx_Result (*)(ReadTransaction)> debugRead;
    ke::SlaveConnector<Tx_Result (*)(WriteTransaction)> debugWrite;
    ke::MasterConnector<void (*)(RevokeTransaction*, ke::range_t<uint64_t>)> revokePrefetch;
};

} // namespace pv
