#pragma once
// A bus slave driven from outside: a channel master on its "pvbus_s" port,
// a fake peripheral on "device", a control port of our own on "control",
// and a listener that collects the fixed-size fields of a trace source.

#include "bus/access_buffer.h"
#include "bus/bus.h"
#include "bus/channel_bus_master.h"
#include "bus/device.h"
#include "bus/slave/bus_slave.h"
#include "bus/slave/bus_slave_control.h"
#include "bus/slave/bus_slave_tuvo.h"
#include "bus/transaction_attributes.h"
#include "framework/simulation_context.h"
#include "framework/trace/event_source_base.h"
#include "framework/trace/ke_event_class.h"
#include "framework/trace/ke_event_field_type.h"

#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace slavetest {

// A context without engine or registry: enough for the debug object.
struct BareContext : ke::SimulationContext {
    ke::ComponentBase* getSimulationEngine() override { return nullptr; }
    eslapi::CAInterface* getGlobalInterface() override { return nullptr; }
};

// The peripheral behind "device": logs each call and answers `answers`
// in turn (OK once they run out); reads return 0x5A bytes.
class FakePeripheral {
public:
    // Connects to the slave's "device" port, then binds its behaviours.
    void attach(pv::Device& slavePort)
    {
        slavePort.connect(port);
        port.read.bind<&FakePeripheral::read>(this);
        port.write.bind<&FakePeripheral::write>(this);
        port.debugRead.bind<&FakePeripheral::debugRead>(this);
        port.debugWrite.bind<&FakePeripheral::debugWrite>(this);
    }

    pv::Tx_Result read(pv::ReadTransaction t) { return serve("read;", t.record, t.address, true); }
    pv::Tx_Result write(pv::WriteTransaction t) { return serve("write;", t.record, t.address, false); }
    pv::Tx_Result debugRead(pv::ReadTransaction t) { return serve("debugRead;", t.record, t.address, true); }
    pv::Tx_Result debugWrite(pv::WriteTransaction t) { return serve("debugWrite;", t.record, t.address, false); }

    pv::Device port;
    std::string calls;
    std::vector<uint64_t> addresses;
    std::vector<uint32_t> answers;
    std::function<void()> during; // run inside each call
    std::function<void(pv::AccessBuffer&)> grant; // may hand out host memory

private:
    pv::Tx_Result serve(const char* name, pv::AccessBuffer* record, uint64_t address, bool isRead)
    {
        calls += name;
        addresses.push_back(address);
        if (isRead && record->data != nullptr)
            std::memset(record->data, 0x5A, record->beatBytes());
        if (grant)
            grant(*record);
        if (during)
            during();
        const size_t index = addresses.size() - 1;
        return pv::Tx_Result(index < answers.size() ? answers[index] : 1u);
    }
};

// The records of one source, each as its fixed-size field values.
class TraceListener {
public:
    explicit TraceListener(ke::EventSourceBase& source) : eventClass_(source.getEventClass(0xFFFFFFFFu))
    {
        eventClass_->registerCallback(&TraceListener::onRecord, this);
    }
    ~TraceListener() { eventClass_->unregisterCallback(&TraceListener::onRecord, this); }

    std::vector<std::vector<uint64_t>> records;

private:
    static uint32_t onRecord(void* self, const ZUL::v1::EventClass* eventClass, const uint8_t* record)
    {
        std::vector<uint64_t> values;
        for (uint32_t i = 0; i < eventClass->getFieldCount(); ++i) {
            const uint32_t size = eventClass->getClassField(i)->getSize();
            uint64_t value = 0;
            if (size != 0 && size <= 8)
                std::memcpy(&value, record + eventClass->getFieldOffset(i), size);
            values.push_back(value);
        }
        static_cast<TraceListener*>(self)->records.push_back(values);
        return 0;
    }

    ke::KEEventClass* eventClass_;
};

struct SlaveRig {
    explicit SlaveRig(uint64_t size = 0x10000, uint32_t widthCode = 3, bool withContext = true,
                      ke::SimulationContext* given = nullptr)
        : slave(pv::BusSlave::create("top.ram", given ? given : withContext ? &context : nullptr, size, widthCode)),
          master(&bus)
    {
        bus.connect(slave->pvbusSlave);
        peripheral.attach(slave->device);
        control.connect(slave->control);
    }

    pv::Tx_Result read(uint64_t address, pv::AccessBuffer& record, const pv::TransactionAttributes& attributes)
    {
        return master.read(address, record, attributes).status;
    }
    pv::Tx_Result write(uint64_t address, pv::AccessBuffer& record, const pv::TransactionAttributes& attributes)
    {
        return master.write(address, record, attributes).status;
    }

    BareContext context;
    std::unique_ptr<pv::BusSlave> slave;
    pv::Bus bus;
    pv::ChannelBusMaster master;
    FakePeripheral peripheral;
    pv::BusSlaveControl control;
};

} // namespace slavetest
