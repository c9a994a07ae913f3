#pragma once
// A Qelt v1 unit on the fake environment, driven as the system drives it:
// register accesses on its device behaviours, a fake device on its
// P-Channel (scripted answers, recorded PSTATEs, activity injection), and
// small peers on its outputs. Posted callbacks run only when the test runs
// them.

#include <cstdint>
#include <cstring>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "bus/access_buffer.h"
#include "bus/transaction_attributes.h"
#include "components/power/qeltv1.h"
#include "framework/params.h"
#include "tests/components/clocks/trace_listener.h"
#include "tests/framework/fake_environment.h"

namespace qelttest {

// Remembers the last state of a line and how often it was driven.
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

struct Value {
    Value() { port.setValue.bind<&Value::onValue>(this); }
    void onValue(uint32_t v) { values.push_back(v); }
    ke::ValuePort port;
    std::vector<uint32_t> values;
};

// The device end of the P-Channel.
struct FakeDevice {
    FakeDevice() { port.prequest.bind<&FakeDevice::onRequest>(this); }
    ke::PChannel::presp_t onRequest(uint32_t pstate)
    {
        requests.push_back(pstate);
        if (answers.empty())
            return 0;
        const uint32_t answer = answers.front();
        answers.pop_front();
        return answer;
    }
    void activity(uint32_t vector) { port.pactive(vector); }
    ke::PChannel port;
    std::vector<uint32_t> requests;
    std::deque<uint32_t> answers; // then 0 (accept)
};

// Register offsets.
enum : uint32_t {
    PWPR = 0x000, PMER = 0x004, PWSR = 0x008, DISR = 0x010, UNLK = 0x01C, PWCR = 0x020, PTCR = 0x024,
    IMR = 0x030, AIMR = 0x034, ISR = 0x038, AISR = 0x03C, IESR = 0x040, OPSR = 0x044, IDR0 = 0xFB0,
    IDR1 = 0xFB4, IIDR = 0xFC8, AIDR = 0xFCC,
};

struct Access {
    pv::Tx_Result result;
    uint32_t value;
};

struct Unit {
    explicit Unit(const ke::Params& params = ke::Params(),
                  const Qeltv1NS::Qeltv1RegisterSet& set = Qeltv1NS::Qeltv1BaseRegisters, bool connect = true)
        : unit(new Qeltv1NS::Qeltv1("top:qelt", &env.context, params, set))
    {
        if (!connect)
            return;
        unit->devpactive.connect(device.port);
        unit->irq.connect(irq.port);
        unit->powerdown.connect(powerdown.port);
        unit->qelthwstat.connect(hwstat.port);
        unit->wakerequest.connect(wake);
        unit->reset_in.connect(resetIn);
        ke::Signal* outs[] = {&unit->dev_clk_en_out,      &unit->dev_emu_clk_en_out, &unit->dev_poresetn_out,
                              &unit->dev_warm_resetn_out, &unit->dev_ret_resetn_out, &unit->dev_isolaten_out,
                              &unit->dev_emu_isolaten_out};
        for (int i = 0; i < 7; ++i)
            outs[i]->connect(outputs[i].port);
    }

    Access access(uint64_t offset, int widthCode, bool isWrite, uint64_t value = 0)
    {
        pv::AccessBuffer record;
        record.accessSize = widthCode;
        uint8_t data[16] = {};
        std::memcpy(data, &value, 8);
        record.data = data;
        pv::TransactionAttributes attributes;
        Access a{isWrite ? unit->write(pv::WriteTransaction(offset, &record, &attributes))
                         : unit->read(pv::ReadTransaction(offset, &record, &attributes)),
                 0};
        std::memcpy(&a.value, data, 4);
        return a;
    }
    uint32_t read(uint64_t offset) { return access(offset, 2, false).value; }
    void write(uint64_t offset, uint32_t value) { access(offset, 2, true, value); }
    uint32_t status() { return read(PWSR) & 0xF; }
    void reset() { unit->reset(); }
    void runCallbacks() { env.scheduler.runCallbacks(); }
    // The outputs in driving order as 'S'/'C'.
    std::string outputLevels() const
    {
        std::string levels;
        for (const Line& line : outputs)
            levels += line.state == ke::Signal::Set ? 'S' : 'C';
        return levels;
    }

    fakeenv::Environment env;
    std::unique_ptr<Qeltv1NS::Qeltv1> unit;
    FakeDevice device;
    Line irq, powerdown;
    Line outputs[7]; // clk_en, emu_clk_en, poresetn, warm_resetn, ret_resetn, isolaten, emu_isolaten
    Value hwstat;
    ke::Signal wake, resetIn;
};

// The values of one field of a source's events.
inline std::vector<uint64_t> column(const clocktest::TraceListener& listener, size_t field = 0)
{
    std::vector<uint64_t> values;
    for (const auto& record : listener.records)
        values.push_back(record.at(field));
    return values;
}

// A unit with dynamic operation in force from reset (as the system's units).
inline ke::Params dynamicParams()
{
    ke::Params p;
    p["default_pwr_dyn_en"] = "true";
    p["dynamic_off"] = "true";
    p["dynamic_on"] = "true";
    p["mem_ret"] = "2";
    return p;
}

} // namespace qelttest
