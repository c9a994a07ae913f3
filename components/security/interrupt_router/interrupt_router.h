#pragma once
// The interrupt router: up to 428 shared interrupts routed to up to 16
// interrupt controller interfaces (ICIs). Shared interrupt i reaches line i
// of ICI k when bit k is set in both its destination mask (SHD_INT_INFO,
// from "ici_dst") and its enable mask (SHD_INT_CFG, from "ici_en"). A 64 KiB
// register window programs it, under lockdown; refused accesses are
// recorded in INT_RTR_TMP_ST and signalled on tamper_interrupt.

#include <cstdint>
#include <string>

#include "bus/bus.h"
#include "bus/device.h"
#include "framework/component.h"
#include "framework/register_map.h"
#include "framework/signal.h"

namespace ke {
class Params;
class SimulationContext;
} // namespace ke

namespace pv {
class ReadTransaction;
class WriteTransaction;
} // namespace pv

namespace Interrupt_Router_NS {

class Interrupt_Router : public ke::Component {
public:
    static constexpr uint32_t NUM_INTERRUPTS = 428;
    static constexpr uint32_t maxIci = 16;
    static constexpr uint32_t publishedLines = 64;

    Interrupt_Router(const std::string& name, ke::SimulationContext* context, const ke::Params& params);
    ~Interrupt_Router() override;

    uint32_t readRegister(uint64_t offset, uint32_t masterId);
    void writeRegister(uint64_t offset, uint32_t data, uint32_t masterId);
    void raiseTamper(uint64_t offset);
    // The registers of the map at their reset values (element 0 of each array).
    void resetRegisters();
    // Routes shared interrupt i's new state.
    void setOutInterrupts(uint32_t i, ke::Signal::State state);

    bool accessError() const { return accessError_; }
    uint32_t shdIntInfo(uint32_t i) const { return info_[i]; }
    uint32_t shdIntCfg(uint32_t i) const { return cfg_[i]; }
    uint32_t shdIntLctrl(uint32_t i) const { return lctrl_[i]; }

    static const ke::RegisterMap registerMap;

    // The parameters it runs with.
    uint32_t rwAccess() const { return rw_access; }
    uint32_t roAccess() const { return ro_access; }
    uint32_t ldeLevel() const { return lde_lvl; }
    uint32_t diagnosticsLevel() const { return diagnostics; }

private:
    static const ke::RegisterRow rows[];

    pv::Tx_Result read(pv::ReadTransaction tx);
    pv::Tx_Result write(pv::WriteTransaction tx);
    void setReset(ke::Signal::State state);
    void setLockdown(ke::Signal::State state);
    void routeShared(int index, ke::Signal::State state) { setOutInterrupts(static_cast<uint32_t>(index), state); }
    // `warned` keeps the warning about unread text of list `name` to once.
    void loadList(const char* name, const std::string& list, uint32_t* values, bool& warned);
    void warn(const std::string& text) { message(text, ke::Component::Warning); }
    void refuse(uint64_t offset);
    bool selectedValid(const char* array, const char* direction);
    uint32_t lde() const { return cap_ & 0xF; }
    uint32_t state() const { return ldCtrl_ & 3; }

    uint32_t readLdCtrl(const ke::RegisterRow& row);
    void writeLdCtrl(const ke::RegisterRow& row, uint32_t data);
    void writeControl(const ke::RegisterRow& row, uint32_t data);
    uint32_t readShared(const ke::RegisterRow& row);
    void writeConfig(const ke::RegisterRow& row, uint32_t data);
    void writeLockControl(const ke::RegisterRow& row, uint32_t data);
    void writeSelect(const ke::RegisterRow& row, uint32_t data);
    uint32_t readTamper(const ke::RegisterRow& row);
    void writeTamper(const ke::RegisterRow& row, uint32_t data);

    ke::Signal reset_signal;
    uint32_t rw_access = 0, ro_access = 0, num_shd_int = 2, num_ici = 2;
    std::string ici_dst, ici_en;
    bool dstWarned_ = false, enWarned_ = false;
    uint32_t lde_lvl = 2, diagnostics = 0;
    bool accessError_ = false;
    uint32_t masterId_ = 0;

    // Register values (the arrays' elements; the others as the rows name them).
    uint32_t ctrl_ = 1, ldCtrl_ = 0, sel_ = 0, tamperStatus_ = 0, cap_ = 0, config_ = 0;
    uint32_t info_[NUM_INTERRUPTS];
    uint32_t cfg_[NUM_INTERRUPTS];
    uint32_t lctrl_[NUM_INTERRUPTS];
    uint32_t lockdownInput_ = 0;

    pv::Bus pvbus_s;
    pv::Device device_;
    ke::Signal tamper_interrupt;
    ke::Signal lockdown;
    ke::Signal out_interrupts[maxIci][NUM_INTERRUPTS];
    ke::Signal shared_interrupt[NUM_INTERRUPTS];
};

} // namespace Interrupt_Router_NS
