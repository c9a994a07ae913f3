/*
 * Builds one controller with its surroundings and resets it, so a test starts from a working
 * device. A Rig joins the SMSC to a fake host bridge, an interrupt recorder and a bus master;
 * register accesses go straight to the device's read and write or through the bus port. The packet
 * helpers follow a driver's steps of allocating, filling and queueing, and leave a bank selected
 * that later accesses depend on. Captured diagnostics go to one list shared by the whole process,
 * which each new Rig clears.
 */
#pragma once
// One controller on the fake scheduler with a fake host bridge on "eth" and
// "state", an interrupt peer that logs every level driven, register
// accesses through the device behaviours and the diagnostic log captured.

#include "bus/access_buffer.h"
#include "bus/access_descriptor.h"
#include "bus/pvbusmaster_t.h"
#include "bus/request_head.h"
#include "bus/read_transaction.h"
#include "bus/transaction_attributes.h"
#include "bus/write_transaction.h"
#include "components/network/hostbridge/virtual_ethernet.h"
#include "components/network/smsc/hsif.h"
#include "components/network/smsc/mmu.h"
#include "components/network/smsc/smsc.h"
#include "components/network/smsc/smsc_core.h"
#include "framework/params.h"
#include "framework/signal.h"
#include "framework/value_state_port64.h"
#include "tests/framework/fake_environment.h"

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace smsctest {

// Register offsets within a bank.
enum : uint32_t {
    // Offsets repeat between banks, so a name is right only while its bank is selected: 12 is
    // CONTROL in bank 1 and INTERRUPT in bank 2. BANK answers at 14 in all of them.
    BANK = 14,
    // bank 0
    TCR = 0, RCR = 4, MIR = 8,
    // bank 1
    CONFIG = 0, BASE = 2, IA = 4, CONTROL = 12,
    // bank 2
    MMU_COMMAND = 0, PNR = 2, ALLOCATED = 3, FIFO_PORTS = 4, POINTER = 6, DATA = 8, INTERRUPT = 12,
    INTERRUPT_MASK = 13,
    // bank 3
    MGMT = 8, REVISION = 10,
};

inline std::vector<std::string>& diagnostics()
{
    // The sink function has no object to write to, so the lines live in a static; the inline
    // function gives every source file the same one.
    static std::vector<std::string> lines;
    return lines;
}
inline void captureDiagnostic(const std::string& text) { diagnostics().push_back(text); }

// The far end of the link.
struct FakeBridge {
    FakeBridge()
    {
        // Frames the controller sends come in through sendToSlave; deliver uses sendToMaster for
        // the other direction.
        eth.sendToSlave.bind<&FakeBridge::onFrame>(this);
        state.setValue.bind<&FakeBridge::onSet>(this);
        state.getValue.bind<&FakeBridge::onGet>(this);
    }
    void onFrame(EthernetFrame* frame)
    {
        ++count;
        if (keep)
            frames.emplace_back(frame->data, frame->data + frame->length);
    }
    void onSet(uint64_t value) { log.push_back("set " + std::to_string(value)); }
    uint64_t onGet()
    {
        log.push_back("get");
        return macItem;
    }
    // A frame from the host, delivered on the simulation thread.
    void deliver(std::vector<uint8_t> bytes)
    {
        // Taking bytes by value gives the frame a writable buffer of its own that lasts for the
        // whole call.
        EthernetFrame frame(bytes.data(), static_cast<int32_t>(bytes.size()));
        eth.sendToMaster(&frame);
    }

    VirtualEthernet eth;
    ke::ValueStatePort64 state;
    std::vector<std::vector<uint8_t>> frames;
    bool keep = true; // false: count only (benchmarks)
    uint64_t count = 0;
    std::vector<std::string> log;
    // Six address bytes with the first one lowest, handed out by onGet during a reset.
    uint64_t macItem = 0;
};

struct InterruptPeer {
    InterruptPeer() { port.setValue.bind<&InterruptPeer::onValue>(this); }
    // Records repeats as well, so a test can tell a line driven only on change from one driven
    // again at the same level.
    void onValue(ke::Signal::State state) { levels.push_back(state); }
    ke::Signal port;
    std::vector<ke::Signal::State> levels;
};

inline ke::Params enabledParams(uint32_t cacheSize = 8192)
{
    ke::Params p;
    p["enabled"] = "true";
    p["cache_size"] = std::to_string(cacheSize);
    return p;
}

struct Rig {
    explicit Rig(const ke::Params& params = enabledParams(), bool withBridge = true)
    {
        // Cleared and hooked up before the SMSC exists, so that lines from its construction and
        // first reset are captured as well.
        diagnostics().clear();
        previousSink = SMSC::setDiagnosticSink(&captureDiagnostic);
        smsc.reset(new SMSC("top:smsc", &env.context, params));
        // The bridge has to be connected before the reset below, which already talks to it through
        // the state port.
        if (withBridge) {
            smsc->virtualEthernetPort().connect(bridge.eth);
            smsc->statePort().connect(bridge.state);
        }
        smsc->interruptPort().connect(intr.port);
        master.init(0, "tester", nullptr, nullptr);
        master.connect(*smsc->findPort("pvbus"));
        smsc->getControlPort().interconnect();
        smsc->getControlPort().reset(0);
    }
    ~Rig()
    {
        // The bus is disconnected while the controller still exists, and the controller goes
        // before its sink is put back. Rigs that overlap in a test end in reverse order, so each
        // restores the sink it found.
        master.disconnectAll();
        smsc.reset();
        SMSC::setDiagnosticSink(previousSink);
    }

    struct Read {
        pv::Tx_Result result;
        uint32_t value;
    };
    // One access record and attribute set, reused as a bus slave reuses
    // its own, so the device behaviours dominate what benchmarks measure.
    Read access(uint32_t offset, uint32_t width)
    {
        record_.setBeatSize(width);
        // Zeroed, so a refused read yields 0 unless the device wrote to it, and large enough for
        // the 8-byte accesses that tests try.
        uint8_t data[16] = {};
        record_.data = data;
        Read r;
        r.result = smsc->read(0, pv::ReadTransaction(offset, &record_, &attributes_));
        r.value = 0;
        // At most four bytes fit in value, so an 8-byte access is checked by its status. The copy
        // puts the lowest offset in the low byte on a little-endian host.
        std::memcpy(&r.value, data, width < 4 ? width : 4);
        return r;
    }
    uint32_t rd(uint32_t offset, uint32_t width = 1) { return access(offset, width).value; }
    pv::Tx_Result wr(uint32_t offset, uint32_t value, uint32_t width = 1)
    {
        record_.setBeatSize(width);
        uint8_t data[16] = {};
        std::memcpy(data, &value, width < 4 ? width : 4);
        record_.data = data;
        return smsc->write(0, pv::WriteTransaction(offset, &record_, &attributes_));
    }
    // The same accesses through the "pvbus" port, as a bus master makes them.
    Read busAccess(uint32_t offset, uint32_t width)
    {
        pv::TransactionAttributes attributes;
        pv::RequestHead head;
        uint8_t data[16] = {};
        pv::AccessDescriptor descriptor;
        // The size is given as a power of two: widths 1, 2 and 4 become 0, 1 and 2, and anything
        // else is sent as 3, meaning 8 bytes.
        descriptor.accessSize = width == 1 ? 0 : width == 2 ? 1 : width == 4 ? 2 : 3;
        descriptor.data = data;
        Read r;
        r.result = master.read(attributes, head, offset, descriptor);
        r.value = 0;
        std::memcpy(&r.value, data, width < 4 ? width : 4);
        return r;
    }
    pv::Tx_Result busWrite(uint32_t offset, uint32_t value, uint32_t width = 1)
    {
        pv::TransactionAttributes attributes;
        pv::RequestHead head;
        uint8_t data[16] = {};
        std::memcpy(data, &value, width < 4 ? width : 4);
        pv::AccessDescriptor descriptor;
        // Unlike busAccess, any width other than 1 or 2 goes out as 4 bytes.
        descriptor.accessSize = width == 1 ? 0 : width == 2 ? 1 : 2;
        descriptor.data = data;
        return master.write(attributes, head, offset, descriptor);
    }
    void bank(uint32_t n) { wr(BANK, n); }
    SMSCcore& core() { return smsc->core(); }
    MMU& mmu() { return smsc->core().mmu(); }
    std::string selfCheck() { return mmu().selfCheck(); }

    // Allocates a packet (bank 2 left selected) and answers ALLOCATED.
    uint32_t allocate()
    {
        bank(2);
        // The command is in the top three bits: 0x20 is 1, allocate; 0x80 is 4, remove and
        // release; 0xC0 is 6, enqueue.
        wr(MMU_COMMAND, 0x20);
        return rd(ALLOCATED);
    }
    // Writes a whole packet through DATA with auto increment.
    void fillPacket(uint32_t packet, const std::vector<uint8_t>& bytes)
    {
        bank(2);
        wr(PNR, packet);
        // Starts at byte 0 with the increment bit set; without it every byte below would land in
        // the same place.
        wr(POINTER, 0x4000, 2);
        for (uint8_t b : bytes)
            wr(DATA, b);
    }
    // A transmit packet in the controller's format for `frame`.
    static std::vector<uint8_t> packetFor(const std::vector<uint8_t>& frame)
    {
        const uint32_t length = static_cast<uint32_t>(frame.size());
        // Four header bytes, the frame, and a tail that makes the total even. 60 bytes give 66,
        // ending in a pad and a control byte; 61 also give 66, the last data byte taking the pad's
        // place and 0x20 in the control byte marking the odd length.
        const uint32_t count = (length + 6) & ~1u;
        std::vector<uint8_t> p(count, 0);
        p[2] = static_cast<uint8_t>(count);
        p[3] = static_cast<uint8_t>(count >> 8);
        for (uint32_t i = 0; i < length; ++i)
            p[4 + i] = frame[i];
        p[count - 1] = length % 2 ? 0x20 : 0x00;
        return p;
    }
    // Allocate, fill, enqueue with transmit enabled: the driver's send.
    uint32_t transmit(const std::vector<uint8_t>& frame)
    {
        const uint32_t packet = allocate();
        fillPacket(packet, packetFor(frame));
        // Relies on bank 2 from fillPacket and on an earlier enableTransmit, which this function
        // does not call because it would change the bank.
        wr(MMU_COMMAND, 0xC0);
        return packet;
    }
    void enableTransmit()
    {
        bank(0);
        wr(TCR, 0x01);
    }
    // Reads the front received packet from byte 0 on.
    std::vector<uint8_t> readReceived(uint32_t count)
    {
        bank(2);
        // Rewinds to byte 0 on the receive side, so repeated calls read the same packet until it
        // is released.
        wr(POINTER, 0xC000, 2);
        std::vector<uint8_t> out;
        for (uint32_t i = 0; i < count; ++i)
            out.push_back(static_cast<uint8_t>(rd(DATA)));
        return out;
    }

    // Declared before smsc, which is built on env.context and so must be destroyed first.
    fakeenv::Environment env;
    pv::pvbusmaster_t master;
    pv::AccessBuffer record_;
    pv::TransactionAttributes attributes_;
    FakeBridge bridge;
    InterruptPeer intr;
    std::unique_ptr<SMSC> smsc;
    SMSC::DiagnosticSink previousSink = nullptr;
};

inline std::vector<uint8_t> frameOf(uint32_t length, uint8_t seed = 1)
{
    std::vector<uint8_t> f(length);
    for (uint32_t i = 0; i < length; ++i)
        f[i] = static_cast<uint8_t>(seed + i);
    return f;
}

} // namespace smsctest
