#pragma once
// What the on-chip compositions are driven with: a recording slave (a bus
// slave over the whole space whose device records each access and answers
// reads with a chosen word) and a bus master that sets the master ID.

#include "bus/access_descriptor.h"
#include "bus/access_buffer.h"
#include "bus/pvbusmaster_t.h"
#include "bus/request_head.h"
#include "bus/slave/bus_slave.h"
#include "bus/transaction_attributes.h"
#include "gen/ports/bus_ports.h"

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace onchiptest {

struct Seen {
    bool write;
    uint64_t address;
    uint32_t masterId;
    uint32_t bytes;
    bool operator==(const Seen& o) const
    {
        return write == o.write && address == o.address && masterId == o.masterId && bytes == o.bytes;
    }
};

inline std::ostream& operator<<(std::ostream& out, const Seen& s)
{
    return out << (s.write ? "write " : "read ") << std::hex << s.address << " id " << s.masterId << std::dec << " "
               << s.bytes;
}

class RecordingSlave {
public:
    explicit RecordingSlave(const std::string& name = "top:recorder")
        : slave_(pv::BusSlave::create(name, nullptr, 0, 0))
    {
        device_.read.bind<&RecordingSlave::onRead>(this);
        device_.write.bind<&RecordingSlave::onWrite>(this);
        device_.debugRead.bind<&RecordingSlave::onRead>(this);
        device_.debugWrite.bind<&RecordingSlave::onWrite>(this);
        slave_->findPort("device")->connect(device_);
    }
    ke::Port& bus() { return *slave_->findPort("pvbus_s"); }

    std::vector<Seen> seen;
    uint32_t answer = 0xC0FFEE00;

private:
    static uint32_t idOf(const pv::TransactionAttributes* a) { return a != nullptr ? a->identifier : 0xFFFFFFFF; }
    pv::Tx_Result onRead(pv::ReadTransaction tx)
    {
        seen.push_back(Seen{false, tx.address, idOf(tx.attributes), tx.record ? tx.record->beatBytes() : 0});
        return tx.setReturnData32(answer);
    }
    pv::Tx_Result onWrite(pv::WriteTransaction tx)
    {
        seen.push_back(Seen{true, tx.address, idOf(tx.attributes), tx.record ? tx.record->beatBytes() : 0});
        return pv::Tx_Result(1);
    }

    std::unique_ptr<pv::BusSlave> slave_;
    IoT_Velmora_NMS::PVDevice_03 device_;
};

struct Access {
    uint32_t status;
    uint64_t value;
};

// A master on one port; every access carries `masterId`.
class Master {
public:
    explicit Master(ke::Port& port)
    {
        master_.init(0, "tester", nullptr, nullptr);
        master_.connect(port);
    }
    Access read(uint64_t address, uint32_t bytes = 4, uint32_t masterId = 0)
    {
        uint8_t data[16] = {};
        pv::AccessDescriptor d = describe(bytes, data);
        pv::TransactionAttributes attributes;
        attributes.identifier = masterId;
        pv::RequestHead head;
        Access a{master_.read(attributes, head, address, d).status, 0};
        std::memcpy(&a.value, data, bytes < 8 ? bytes : 8);
        return a;
    }
    uint32_t write(uint64_t address, uint64_t value, uint32_t bytes = 4, uint32_t masterId = 0)
    {
        uint8_t data[16] = {};
        std::memcpy(data, &value, bytes < 8 ? bytes : 8);
        pv::AccessDescriptor d = describe(bytes, data);
        pv::TransactionAttributes attributes;
        attributes.identifier = masterId;
        pv::RequestHead head;
        return master_.write(attributes, head, address, d).status;
    }

private:
    static pv::AccessDescriptor describe(uint32_t bytes, uint8_t* data)
    {
        pv::AccessDescriptor d;
        d.accessSize = bytes == 1 ? 0 : bytes == 2 ? 1 : bytes == 4 ? 2 : 3;
        d.data = data;
        return d;
    }
    pv::pvbusmaster_t master_;
};

} // namespace onchiptest
