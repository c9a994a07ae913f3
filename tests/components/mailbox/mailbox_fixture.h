#pragma once
// A message handling unit on the fake environment, driven as the system
// drives it: bus accesses on the frames' device ports, lines observed on
// small signal peers.

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "bus/access_buffer.h"
#include "bus/transaction_attributes.h"
#include "components/mailbox/message_handling_unit_v2.h"
#include "framework/params.h"
#include "tests/framework/fake_environment.h"

namespace mailotest {

// Remembers the last state of a line and how often it changed hands.
struct Line {
    Line() { port.setValue.bind<&Line::onValue>(this); }
    void onValue(ke::Signal::State s)
    {
        state = s;
        ++calls;
    }
    ke::Signal port;
    ke::Signal::State state = ke::Signal::Clear;
    int calls = 0;
};

struct Access {
    pv::Tx_Result result;
    uint32_t value;
    bool ok() const { return result.isOK(); }
};

inline ke::Params unitParams(uint32_t channels, uint32_t minor, uint32_t product = 0)
{
    ke::Params p;
    p["NUM_CH"] = std::to_string(channels);
    p["minor_revision"] = std::to_string(minor);
    p["product_id"] = std::to_string(product);
    return p;
}

struct Unit {
    explicit Unit(const ke::Params& params)
        : unit(new Mailov2NS::MessageHandlingUnitV2("top:mailo", &env.context, params))
    {
        unit->snd_combined_irq.connect(sndCombined.port);
        unit->mailo_combined_irq.connect(recCombined.port);
        for (int i = 0; i < 4; ++i) {
            unit->mailo_snd_irq[i].connect(sndIrq[i].port);
            unit->mailo_irq[i].connect(recIrq[i].port);
        }
        unit->reset_snd.connect(resetSnd);
        unit->reset_rec.connect(resetRec);
    }

    static Access read(pv::Device& device, uint64_t address, int widthCode)
    {
        pv::AccessBuffer record;
        record.accessSize = widthCode;
        uint8_t data[16] = {};
        record.data = data;
        pv::TransactionAttributes attributes;
        Access a{device.read(pv::ReadTransaction(address, &record, &attributes)), 0};
        std::memcpy(&a.value, data, 4);
        return a;
    }
    static pv::Tx_Result write(pv::Device& device, uint64_t address, int widthCode, uint64_t value)
    {
        pv::AccessBuffer record;
        record.accessSize = widthCode;
        uint8_t data[16] = {};
        std::memcpy(data, &value, 8);
        record.data = data;
        pv::TransactionAttributes attributes;
        return device.write(pv::WriteTransaction(address, &record, &attributes));
    }

    pv::Device& snd() { return unit->senderInterface().pvbus_s.device; }
    pv::Device& rec() { return unit->receiverInterface().pvbus_s.device; }
    uint32_t sndRead(uint64_t offset) { return read(snd(), offset, 2).value; }
    uint32_t recRead(uint64_t offset) { return read(rec(), offset, 2).value; }
    bool sndWrite(uint64_t offset, uint32_t value) { return write(snd(), offset, 2, value).isOK(); }
    bool recWrite(uint64_t offset, uint32_t value) { return write(rec(), offset, 2, value).isOK(); }
    // Opens the sender's message registers.
    void handshake() { sndWrite(0xF88, 1); }

    fakeenv::Environment env;
    std::unique_ptr<Mailov2NS::MessageHandlingUnitV2> unit;
    Line sndCombined, recCombined;
    Line sndIrq[4], recIrq[4];
    ke::Signal resetSnd, resetRec;
};

} // namespace mailotest
