#include "components/power/power_policy_unit_base.h"

#include <cstring>
#include <vector>

#include "bus/access_buffer.h"
#include "bus/response_status.h"
#include "bus/slave/bus_slave_factory.h"
#include "framework/debug/register_rows_declaration.h"
#include "framework/params.h"
#include "framework/register_map.h"
#include "framework/trace/component_trace.h"
#include "framework/tuvo_target_features.h"

namespace QeltBaseNS {

namespace {

const pv::Tx_Result ok(pv::ResponseStatus::OK);
const pv::Tx_Result aborted(pv::ResponseStatus::ABORT);

constexpr uint32_t frameSize = 0x10000;

// Aligned 4-byte accesses only.
bool admitted(const pv::AccessBuffer* record, uint64_t address)
{
    return record != nullptr && record->accessSize == 2 && (address & 3) == 0;
}

} // namespace

QeltBase_TUVO::QeltBase_TUVO(const std::string& name, ke::SimulationContext* context, PowerPolicyUnitBase* unit)
    : zv::TUVOInterface(name, context), unit(unit)
{
}

QeltBase_TUVO::~QeltBase_TUVO() = default;

void QeltBase_TUVO::setTargetName(const char* name)
{
    eslapi::TUVOTargetFeatures_t::copyText(targetFeatures.targetName, name);
}

void QeltBase_TUVO::populateTUVORegisters()
{
    const auto& rows = unit->registerRows();
    if (rows.empty())
        return;
    // Every row entered shares one map; the filter keeps the entered ones.
    std::vector<ke::RegisterRow> declared;
    for (const auto& entry : rows)
        declared.push_back(*entry.second);
    const ke::RegisterMap view(declared.data(), declared.size());
    zv::declareRegisterRows(*this, "Default", view,
                            zv::TUVOInterface::readDelegate<QeltBase_TUVO, &QeltBase_TUVO::readDelegate>(this),
                            zv::TUVOInterface::writeDelegate<QeltBase_TUVO, &QeltBase_TUVO::writeDelegate>(this));
}

int QeltBase_TUVO::debugRegRead(uint32_t id, uint32_t* value)
{
    *value = unit->readRegister(id);
    return 0;
}

int QeltBase_TUVO::debugRegWrite(uint32_t id, const uint32_t* value)
{
    unit->writeRegister(id, *value);
    return 0;
}

int QeltBase_TUVO::readDelegate(uint32_t tag, void* value, bool)
{
    uint32_t word = 0;
    debugRegRead(tag, &word);
    std::memcpy(value, &word, sizeof word);
    return 0;
}

int QeltBase_TUVO::writeDelegate(uint32_t tag, const void* value, bool)
{
    uint32_t word = 0;
    std::memcpy(&word, value, sizeof word);
    return debugRegWrite(tag, &word);
}

PowerPolicyUnitBase::PowerPolicyUnitBase(const std::string& name, ke::SimulationContext* context,
                                         const ke::Params& params)
    : ke::ComponentWithSchedulerAccess(name, context)
{
    params["device_channels"].getUInt32(device_channels);
    params["default_power_state_on"].getBool(default_power_state_on);
    params["func_ret"].getUInt32(func_ret);
    params["mem_off"].getUInt32(mem_off);
    params["full_ret"].getUInt32(full_ret);
    params["mem_ret"].getUInt32(mem_ret);
    params["off_emu"].getUInt32(off_emu);
    params["dbg_recov"].getUInt32(dbg_recov);
    params["mem_ret_emu"].getUInt32(mem_ret_emu);
    params["dynamic_off"].getBool(dynamic_off);
    params["dynamic_on"].getBool(dynamic_on);
    params["logic_ret"].getUInt32(logic_ret);
    params["dynamic_warm_reset"].getBool(dynamic_warm_reset);
    params["use_active_signal"].getBool(use_active_signal);
    params["revision"].getString(revision);

    ke::Params slaveParams = params.getSubParams("busslave");
    slaveParams["size"] = frameSize;
    ke::ComponentFactory* factory = pv::BusSlaveFactory::create();
    busSlave_ = factory->instantiate(name + ":busslave", context, slaveParams);
    factory->release();
    addOwnedObject(busSlave_);

    publishPeerPort("pvbus_s", &pvbus_s);
    publishPeerPort("standbywfi", &standbywfi);
    publishPeerPort("smpen", &smpen);
    publishPeerPort("wakerequest", &wakerequest);
    publishPeerPort("irq", &irq);
    publishPeerPort("powerdown", &powerdown);
    publishPeerPort("qelthwstat", &qelthwstat);

    pvbus_s.connect(*busSlave_->findPort("pvbus_s"));
    busSlave_->findPort("device")->connect(devicePort);

    debugView_.reset(new QeltBase_TUVO("QeltBase", context, this));
    addTUVOInterface("", debugView_->ObtainInterface("eslapi.TUVO2", 0, nullptr));

    getControlPort().populateTUVOMap.bind<&PowerPolicyUnitBase::populateDebugMap>(this);
    getControlPort().reset.bind<&PowerPolicyUnitBase::resetLevel>(this);
    devicePort.read.bind<&PowerPolicyUnitBase::read>(this);
    devicePort.write.bind<&PowerPolicyUnitBase::write>(this);
    devicePort.debugRead.bind<&PowerPolicyUnitBase::read>(this);
    devicePort.debugWrite.bind<&PowerPolicyUnitBase::write>(this);
    standbywfi.setValue.bind<&PowerPolicyUnitBase::standbyWfi>(this);
    smpen.setValue.bind<&PowerPolicyUnitBase::setSmpen>(this);
    wakerequest.setValue.bind<&PowerPolicyUnitBase::setWakeRequest>(this);

    ke::ComponentTrace& trace = debugView_->getComponentTrace();
    ke::EventSourceBase* sources[] = {&traceRegRead, &traceRegWrite, &traceWriteToReadOnlyRegister,
                                      &traceReadToWriteOnlyRegister, &traceAccessToUnimplementedRegister};
    traceRegRead.declareFields();
    traceRegWrite.declareFields();
    traceWriteToReadOnlyRegister.declareFields();
    traceReadToWriteOnlyRegister.declareFields();
    traceAccessToUnimplementedRegister.declareFields();
    for (ke::EventSourceBase* source : sources)
        trace.registerEventSource(source);
}

PowerPolicyUnitBase::~PowerPolicyUnitBase()
{
    removeTUVOInterface("");
    debugView_.reset();
}

void PowerPolicyUnitBase::addRegister(const ke::RegisterMap& map, const ke::RegisterRow& row)
{
    map_ = &map;
    registers.emplace(row.offset, &row);
}

uint32_t PowerPolicyUnitBase::readRow(const ke::RegisterRow& row) { return map_->readRow(*this, row); }

pv::Tx_Result PowerPolicyUnitBase::read(pv::ReadTransaction transaction)
{
    if (!admitted(transaction.record, transaction.address))
        return aborted;
    return transaction.setReturnData32(readRegister(transaction.address));
}

pv::Tx_Result PowerPolicyUnitBase::write(pv::WriteTransaction transaction)
{
    if (!admitted(transaction.record, transaction.address))
        return aborted;
    uint32_t value = 0;
    if (transaction.record->data != nullptr)
        std::memcpy(&value, transaction.record->data, sizeof value); // little-endian host
    writeRegister(transaction.address, value);
    return ok;
}

uint32_t PowerPolicyUnitBase::readRegister(uint64_t offset)
{
    const auto found = registers.find(offset);
    if (found == registers.end()) {
        traceAccessToUnimplementedRegister.fire(true, offset);
        return 0;
    }
    const ke::RegisterRow& row = *found->second;
    if (row.access == ke::RegisterMapAccess::WriteOnly) {
        traceReadToWriteOnlyRegister.fire(offset);
        return 0;
    }
    const uint32_t value = readRow(row);
    if (traceRegRead.isActive())
        traceRegRead.fire(offset, value, RegName(row.name));
    return value;
}

void PowerPolicyUnitBase::writeRegister(uint64_t offset, uint32_t value)
{
    const auto found = registers.find(offset);
    if (found == registers.end()) {
        traceAccessToUnimplementedRegister.fire(false, offset);
        return;
    }
    const ke::RegisterRow& row = *found->second;
    if (row.access == ke::RegisterMapAccess::ReadOnly) {
        traceWriteToReadOnlyRegister.fire(offset);
        return;
    }
    const uint32_t old = readRow(row);
    map_->writeRow(*this, row, value);
    const uint32_t updated = readRow(row);
    if (traceRegWrite.isActive())
        traceRegWrite.fire(offset, old, updated, RegName(row.name));
}

void PowerPolicyUnitBase::reset()
{
    const std::map<uint64_t, const ke::RegisterRow*> snapshot = registers;
    for (const auto& entry : snapshot)
        resetRegister(*entry.second);
    resetState();
}

} // namespace QeltBaseNS
