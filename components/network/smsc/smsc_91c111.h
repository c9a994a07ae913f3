#pragma once
// The SMSC LAN91C111 ethernet controller, so far its ports: the register
// window "pvbus" (reads 0, writes ignored), the interrupt output "intr",
// the clock input "clock" (the clock is recorded) and the links "eth" and
// "state" to the host bridge, which carry no behaviour yet. Its registers,
// frames and the host link come with the controller itself.

#include "bus/pvbusslave_t.h"
#include "framework/clock_signal.h"
#include "framework/component.h"
#include "framework/signal.h"

#include <string>

namespace ke {
class Params;
}

class SMSC_91C111 : public ke::Component, private pv::pvbusslave_t::device_if {
public:
    SMSC_91C111(const std::string& name, ke::SimulationContext* context, const ke::Params& params);
    ~SMSC_91C111() override;

    ke::v1_scheduler::FrequencySource* getClockSource() const { return clockSource_; }

private:
    pv::Tx_Result read(int id, pv::ReadTransaction transaction) override;
    pv::Tx_Result write(int id, pv::WriteTransaction transaction) override;
    pv::Tx_Result debugRead(int id, pv::ReadTransaction transaction) override;
    pv::Tx_Result debugWrite(int id, pv::WriteTransaction transaction) override;
    unsigned remapPage(int id, const pv::TransactionAttributes* attributes, uint64_t page, uint8_t read) override;
    void setClock(ke::v1_scheduler::FrequencySource* source) { clockSource_ = source; }

    pv::pvbusslave_t pvbus_;
    ke::Signal intr_;
    ke::ClockSignal clock_;
    ke::Port eth_;
    ke::Port state_;
    ke::v1_scheduler::FrequencySource* clockSource_ = nullptr;
};
