/*
 * Builds a counter on a simulated scheduler and records what it sends out, so that tests can
 * compare plain vectors and values. The bench owns the environment, the clock, a peer and the
 * counter, and wires them up before it resets the counter. From then on a test moves time forward,
 * accesses registers through the two frames' devices or makes requests through the peer's port.
 * The counter's callbacks land in the peer's vectors, and its reports of UNKNOWN behaviour in a
 * listener that a test adds when it needs one.
 */
#pragma once
// A system counter on the fake scheduler with what its tests drive it
// through: a 1 MHz clock, a peer on "cntvalueb", frame accesses through the
// frames' device ports and a listener on the UNKNOWN trace source.

#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "bus/access_buffer.h"
#include "bus/transaction_attributes.h"
#include "components/clocks/memory_mapped_counter_module.h"
#include "framework/params.h"
#include "framework/trace/ke_event_class.h"
#include "tests/components/clocks/timer_test_support.h"
#include "tests/framework/fake_environment.h"

namespace countertest {

// A test that advances by us - 1 stops one scheduler tick short of the next count.
const uint64_t us = 1000000; // scheduler ticks per microsecond: one tick of the 1 MHz clock

// Collects the REASON texts of the UNKNOWN source.
class UnknownListener {
public:
    // The listener keeps a pointer into the source and unregisters through it, so it has to be
    // destroyed before the counter; declaring it after the bench gives that order.
    explicit UnknownListener(ke::EventSourceBase& source) : eventClass_(source.getEventClass(0xFFFFFFFFu))
    {
        eventClass_->registerCallback(&UnknownListener::onRecord, this);
    }
    ~UnknownListener() { eventClass_->unregisterCallback(&UnknownListener::onRecord, this); }

    std::vector<std::string> reasons;

private:
    // After the class id: the text's length with its zero, then the text.
    static uint32_t onRecord(void* self, const ZUL::v1::EventClass*, const uint8_t* record)
    {
        // The length is copied out bytewise because the record is a plain byte pointer with no
        // promised alignment. It includes the final zero, so "abc" arrives with length 4 and
        // yields 3 characters; length 0 is handled apart because 0 - 1 would turn into a huge
        // size.
        uint16_t length = 0;
        std::memcpy(&length, record + 2, 2);
        static_cast<UnknownListener*>(self)->reasons.emplace_back(reinterpret_cast<const char*>(record + 4),
                                                                  length > 0 ? length - 1 : 0);
        return 0;
    }

    ke::KEEventClass* eventClass_;
};

// The timer side of the counter protocol.
struct Peer {
    // The callbacks are bound to this object's address, so a Peer has to stay where it was built.
    Peer()
    {
        port.signalUpdate.bind<&Peer::onSignal>(this);
        port.eventUpdate.bind<&Peer::onEvent>(this);
        port.setEnabled.bind<&Peer::onEnabled>(this);
    }
    void onSignal()
    {
        // The count is stored before the hook runs, so a hook can use signalCounts.back() as the
        // point just reached.
        signalCounts.push_back(port.getCounterValue());
        if (onSignalHook)
            onSignalHook();
    }
    void onEvent() { eventCounts.push_back(port.getCounterValue()); }
    void onEnabled(bool on) { enabled.push_back(on); }

    ke::CounterInterface port;
    std::vector<uint64_t> signalCounts;
    std::vector<uint64_t> eventCounts;
    std::vector<bool> enabled;
    std::function<void()> onSignalHook;
};

struct Access {
    pv::Tx_Result result;
    uint64_t value;
};

struct CounterBench {
    explicit CounterBench(const ke::Params& params = ke::Params()) : clock(1e6)
    {
        // The peer is connected before init and reset, so the setEnabled calls made during the
        // reset are already in peer.enabled when a test starts.
        counter.reset(new MemoryMappedCounterModule("top:counter", &env.context, params));
        clockOut.connect(counter->clk_in);
        clockOut.setClock(&clock);
        counter->cntvalueb.connect(peer.port);
        counter->getControlPort().init();
        counter->getControlPort().reset(0);
    }
    ~CounterBench() { counter->getControlPort().terminate(); }

    static Access read(pv::Device& device, uint64_t address, uint32_t bytes)
    {
        pv::AccessBuffer record;
        record.setBeatSize(bytes);
        uint8_t data[16] = {};
        record.data = data;
        pv::TransactionAttributes attributes;
        Access a;
        a.result = device.read(pv::ReadTransaction(address, &record, &attributes));
        // Value and buffer start at zero, so a narrow read comes back zero-extended: one byte 0xCD
        // gives 0xCD. The copy takes the low bytes first, as on a little-endian host, and is
        // capped at the 8 bytes that value can hold.
        a.value = 0;
        std::memcpy(&a.value, data, bytes < 8 ? bytes : 8);
        return a;
    }
    static pv::Tx_Result write(pv::Device& device, uint64_t address, uint32_t bytes, uint64_t value)
    {
        pv::AccessBuffer record;
        record.setBeatSize(bytes);
        uint8_t data[16] = {};
        std::memcpy(data, &value, bytes < 8 ? bytes : 8);
        record.data = data;
        pv::TransactionAttributes attributes;
        return device.write(pv::WriteTransaction(address, &record, &attributes));
    }

    Access control(uint64_t offset, uint32_t bytes = 4) { return read(counter->pvbus_control_s.device, offset, bytes); }
    Access readFrame(uint64_t offset, uint32_t bytes = 4) { return read(counter->pvbus_read_s.device, offset, bytes); }
    uint64_t controlValue(uint64_t offset) { return control(offset).value; }
    pv::Tx_Result setControl(uint64_t offset, uint64_t value, uint32_t bytes = 4)
    {
        return write(counter->pvbus_control_s.device, offset, bytes, value);
    }
    pv::Tx_Result setReadFrame(uint64_t offset, uint64_t value, uint32_t bytes = 4)
    {
        return write(counter->pvbus_read_s.device, offset, bytes, value);
    }
    uint64_t count() { return peer.port.getCounterValue(); }
    void ticks(uint64_t n) { env.scheduler.advance(n * us); }

    fakeenv::Environment env;
    clocktest::TestClock clock;
    ke::ClockSignal clockOut;
    Peer peer;
    // Declared last and so destroyed first, while the peer, clock and environment it is attached
    // to still exist.
    std::unique_ptr<MemoryMappedCounterModule> counter;
};

// Takes the set by value and returns the changed copy, so calls can be nested to set several
// parameters in one expression.
inline ke::Params withParam(const std::string& name, const std::string& value, ke::Params params = ke::Params())
{
    params[name] = value;
    return params;
}

} // namespace countertest
