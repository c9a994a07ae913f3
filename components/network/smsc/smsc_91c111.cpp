#include "components/network/smsc/smsc_91c111.h"

#include "bus/read_transaction.h"
#include "bus/slave/slave_config_t.h"
#include "bus/tx_result.h"
#include "bus/write_transaction.h"

namespace {

// The controller's register window on the board's bus.
constexpr uint64_t registerWindow = 0x100000;

} // namespace

SMSC_91C111::SMSC_91C111(const std::string& name, ke::SimulationContext* context, const ke::Params&)
    : ke::Component(name, context)
{
    pv::slave_config_t config;
    pvbus_.configure(context, 0, "pvbus", registerWindow, this, this, false, &config, nullptr);
    clock_.setClock.bind<&SMSC_91C111::setClock>(this);
    publishSlavePort("pvbus", &pvbus_);
    publishMasterPort("intr", &intr_);
    publishSlavePort("clock", &clock_);
    publishPeerPort("eth", &eth_);
    publishPeerPort("state", &state_);
}

SMSC_91C111::~SMSC_91C111() = default;

pv::Tx_Result SMSC_91C111::read(int, pv::ReadTransaction transaction) { return transaction.setReturnData64(0); }
pv::Tx_Result SMSC_91C111::write(int, pv::WriteTransaction) { return pv::Tx_Result(1); }
pv::Tx_Result SMSC_91C111::debugRead(int id, pv::ReadTransaction transaction) { return read(id, transaction); }
pv::Tx_Result SMSC_91C111::debugWrite(int id, pv::WriteTransaction transaction) { return write(id, transaction); }
unsigned SMSC_91C111::remapPage(int, const pv::TransactionAttributes*, uint64_t, uint8_t) { return 0; }
