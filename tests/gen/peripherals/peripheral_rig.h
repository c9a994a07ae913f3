#pragma once
// What the timer and watchdog tests drive a peripheral with: the fake
// scheduler and a clock, a probe on each output line, a bus master on each
// bus port, a message sink on the top "$control" and a fake system counter.

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "bus/access_descriptor.h"
#include "bus/pvbusmaster_t.h"
#include "bus/request_head.h"
#include "bus/transaction_attributes.h"
#include "components/clocks/counter_interface.h"
#include "framework/clock_signal.h"
#include "framework/component_base.h"
#include "framework/ke_control_protocol.h"
#include "framework/signal.h"
#include "tests/components/clocks/timer_test_support.h"
#include "tests/framework/fake_environment.h"

namespace periphtest {

// Records every level driven on a line.
struct LineProbe {
    LineProbe() { line.setValue.bind<&LineProbe::onValue>(this); }
    void onValue(ke::Signal::State state) { states.push_back(state); }
    // The last level driven, Clear when nothing was.
    ke::Signal::State level() const { return states.empty() ? ke::Signal::Clear : states.back(); }
    bool raised() const { return level() == ke::Signal::Set; }

    ke::Signal line;
    std::vector<ke::Signal::State> states;
};

struct Access {
    uint32_t status; // 1 OK, 2 abort
    uint64_t value;
    bool ok() const { return status == 1; }
};

// A bus master on one bus port of the component: accesses of any width,
// secure or not.
struct BusProbe {
    explicit BusProbe(ke::Port& port)
    {
        master.init(0, "cpu", nullptr, nullptr);
        master.connect(port);
    }
    Access read(uint64_t address, uint32_t bytes = 4, bool nonSecure = false)
    {
        uint8_t data[16] = {};
        pv::AccessDescriptor descriptor = describe(bytes, data);
        pv::TransactionAttributes attributes = attributesFor(nonSecure);
        pv::RequestHead head;
        Access a{master.read(attributes, head, address, descriptor).status, 0};
        std::memcpy(&a.value, data, bytes < 8 ? bytes : 8);
        return a;
    }
    uint64_t value(uint64_t address, uint32_t bytes = 4, bool nonSecure = false)
    {
        return read(address, bytes, nonSecure).value;
    }
    uint32_t write(uint64_t address, uint64_t value, uint32_t bytes = 4, bool nonSecure = false)
    {
        uint8_t data[16] = {};
        std::memcpy(data, &value, bytes < 8 ? bytes : 8);
        pv::AccessDescriptor descriptor = describe(bytes, data);
        pv::TransactionAttributes attributes = attributesFor(nonSecure);
        pv::RequestHead head;
        return master.write(attributes, head, address, descriptor).status;
    }

    static pv::AccessDescriptor describe(uint32_t bytes, uint8_t* data)
    {
        pv::AccessDescriptor descriptor;
        descriptor.accessSize = bytes == 1 ? 0 : bytes == 2 ? 1 : bytes == 4 ? 2 : bytes == 8 ? 3 : 4;
        descriptor.data = data;
        return descriptor;
    }
    static pv::TransactionAttributes attributesFor(bool nonSecure)
    {
        pv::TransactionAttributes attributes;
        attributes.setBit(pv::TransactionAttributes::bitNonSecure, nonSecure);
        return attributes;
    }

    pv::pvbusmaster_t master;
};

struct Message {
    std::string text;
    int severity;
    bool operator==(const Message& other) const { return text == other.text && severity == other.severity; }
};

// The environment's side of a top component's "$control": drives the
// phases and collects the messages.
struct ControlDriver {
    explicit ControlDriver(ke::ComponentBase& top)
    {
        port.message.bind<&ControlDriver::onMessage>(this);
        port.connect(*top.findPort("$control"));
    }
    void onMessage(const std::string& text, int severity) { messages.push_back(Message{text, severity}); }
    std::vector<std::string> texts() const
    {
        std::vector<std::string> out;
        for (const Message& m : messages)
            out.push_back(m.text);
        return out;
    }

    ke::KEControlProtocol port;
    std::vector<Message> messages;
};

// A system counter for the generic timer and watchdog: the test sets the
// count; every request is recorded and, once the count reaches it, the
// counter calls signalUpdate (at once when it already has).
struct FakeCounter {
    FakeCounter()
    {
        port.getCounterValue.bind<&FakeCounter::getCounterValue>(this);
        port.requestSignalUpdate.bind<&FakeCounter::requestSignalUpdate>(this);
    }
    uint64_t getCounterValue() { return count; }
    void requestSignalUpdate(uint64_t value)
    {
        requests.push_back(value);
        if (value <= count)
            port.signalUpdate();
        else
            pending.push_back(value);
    }
    // Moves the count on, calling back once for every request reached.
    void setCount(uint64_t value)
    {
        count = value;
        std::vector<uint64_t> waiting;
        waiting.swap(pending);
        for (uint64_t at : waiting) {
            if (at <= count)
                port.signalUpdate();
            else
                pending.push_back(at);
        }
    }

    ke::CounterInterface port;
    uint64_t count = 0;
    std::vector<uint64_t> requests;
    std::vector<uint64_t> pending;
};

const uint64_t us = 1000000; // scheduler ticks (1 ps each) per tick of a 1 MHz clock

} // namespace periphtest
