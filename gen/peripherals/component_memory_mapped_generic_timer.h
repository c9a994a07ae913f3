#pragma once
// The memory-mapped generic timer: one control frame (CNTCTLBase) and
// eight timer frames, each seen through a full view (CNTBase) and an EL0
// view filtered by its CNTEL0ACR. Every frame compares the count of the
// system counter on "cntvalueb" with its compare value and drives its
// "cntpsirq" element. Nothing polls: each compare change hands the counter
// one wake-up value, and the frames are evaluated when it calls back.

#include "framework/kelvor/kelvor_component.h"
#include "framework/register_map.h"
#include "gen/ports/bus_ports.h"
#include "gen/ports/host_ports.h"
#include "gen/ports/signal_ports.h"

#include <array>
#include <cstdint>
#include <string>

namespace ke {
class ComponentFactory;
struct DebugParameterRow;
} // namespace ke

namespace IoT_Velmora_NMS {

ke::ComponentFactory* MemoryMappedGenericTimer_GetFactory();

class Component__MemoryMappedGenericTimer : public KelvorComponent {
public:
    static constexpr uint32_t FrameCount = 8;

    // Every port of the component, in member order; its MT wrapper mirrors
    // the same set.
    struct Ports {
        PVBus_03 pvbus_ctlbase_s;
        PVBus_03 pvbus_el0base_s[FrameCount];
        PVBus_03 pvbus_base_s[FrameCount];
        Signal_03 cntpsirq[FrameCount];
        Signal_03 timer_reset;
        CounterInterface_03 cntvalueb;
        PVDevice_03 ctlbase_device;
        PVDevice_03 base_device[FrameCount];
        PVDevice_03 el0base_device[FrameCount];
    };

    // The external ports in publication order, ended by an empty entry.
    static std::array<PortEntry, 7> externalPorts(Ports& ports)
    {
        return {{slavePort("pvbus_ctlbase_s", ports.pvbus_ctlbase_s),
                 slavePortArray("pvbus_el0base_s", ports.pvbus_el0base_s),
                 slavePortArray("pvbus_base_s", ports.pvbus_base_s),
                 masterPortArray("cntpsirq", ports.cntpsirq),
                 slavePort("timer_reset", ports.timer_reset),
                 slavePort("cntvalueb", ports.cntvalueb),
                 PortEntry()}};
    }

    enum class View { Full, EL0 };

    // CNTACR bits.
    static constexpr uint32_t RPCT = 1u << 0;
    static constexpr uint32_t RVCT = 1u << 1;
    static constexpr uint32_t RFRQ = 1u << 2;
    static constexpr uint32_t RWPT = 1u << 5;
    // CNTEL0ACR bits.
    static constexpr uint32_t EL0PCTEN = 1u << 0;
    static constexpr uint32_t EL0VCTEN = 1u << 1;
    static constexpr uint32_t EL0VTEN = 1u << 8;
    static constexpr uint32_t EL0PTEN = 1u << 9;
    static constexpr uint32_t CNTEL0ACRMask = EL0PCTEN | EL0VCTEN | EL0VTEN | EL0PTEN;
    // CNTP_CTL bits.
    static constexpr uint32_t CtlEnable = 1u << 0;
    static constexpr uint32_t CtlIMask = 1u << 1;
    static constexpr uint32_t CtlIStatus = 1u << 2;

    struct Frame {
        uint64_t cval = 0;
        uint64_t aival = 0;
        uint32_t reload = 0;
        uint32_t cntacr = 0;
        uint32_t cntel0acr = 0;
        bool enable = false;
        bool imask = false;
        bool istatus = false;
        bool autoincEnable = false;
        // This component drove the frame's cntpsirq Set and not yet back.
        bool asserted = false;
    };

    Component__MemoryMappedGenericTimer(const char* name, ke::SimulationContext* context, const ke::Params& params);
    ~Component__MemoryMappedGenericTimer() override;

    Ports& getPorts() { return ports_; }

    // The EL0 view's check of an access against the frame's CNTEL0ACR, on
    // the offset's low eight bits.
    bool frameAccessPermitted(uint32_t offset, uint32_t frame, bool read) const;

    // The two timer-frame behaviours, for frame n in either view.
    pv::Tx_Result frameRead(uint32_t n, pv::ReadTransaction tx, View view);
    pv::Tx_Result frameWrite(uint32_t n, pv::WriteTransaction tx, View view);
    // The control frame's two behaviours.
    pv::Tx_Result ctlbaseRead(pv::ReadTransaction tx);
    pv::Tx_Result ctlbaseWrite(pv::WriteTransaction tx);

    // Every frame and the shared state at their reset values; applies
    // frame_security (a bad letter is fatal).
    void resetState();
    // The counter's callback: evaluates the implemented frames.
    void signalUpdate();

    const Frame& frame(uint32_t n) const { return frames_[n]; }
    uint32_t cntfrq() const { return cntfrq_; }
    uint32_t cntnsar() const { return cntnsar_; }
    uint32_t cnttidr() const { return cnttidr_; }

    static const ke::DebugParameterRow parameterRows[];
    static const ke::RegisterMap frameMap;
    static const ke::RegisterMap controlMap;

    // The parameters.
    uint32_t diagnostics = 0;
    uint32_t num_timers = 1;
    std::string frame_security;
    uint8_t cntel0acr_implemented = 0;
    bool bypass_ctlbase = false;

private:
    static const ke::RegisterRow frameRows[];
    static const ke::RegisterRow controlRows[];

    // The access being served, for the register handlers.
    struct Access {
        uint32_t frame = 0;
        uint32_t bytes = 4;
        bool nonSecure = false;
        // The upper half of a 64-bit read's value, or of a 64-bit write's.
        uint32_t high = 0;
    };

    void onInit() override;
    void onReset(int level) override;

    void timerReset(ke::Signal::State state);
    void counterSetEnabled(bool enabled);
    void counterEventUpdate();
    pv::Tx_Result baseRead(int n, pv::ReadTransaction tx);
    pv::Tx_Result baseWrite(int n, pv::WriteTransaction tx);
    pv::Tx_Result el0baseRead(int n, pv::ReadTransaction tx);
    pv::Tx_Result el0baseWrite(int n, pv::WriteTransaction tx);
    pv::Tx_Result baseDebugRead(int n, pv::ReadTransaction tx);
    pv::Tx_Result baseDebugWrite(int n, pv::WriteTransaction tx);
    pv::Tx_Result el0baseDebugRead(int n, pv::ReadTransaction tx);
    pv::Tx_Result el0baseDebugWrite(int n, pv::WriteTransaction tx);
    pv::Tx_Result ctlbaseDebugRead(pv::ReadTransaction tx);
    pv::Tx_Result ctlbaseDebugWrite(pv::WriteTransaction tx);

    // After every change of a frame's effective compare value.
    void compareValueUpdated(uint32_t n, uint64_t value);
    void driveIrq(uint32_t n, ke::Signal::State state);
    bool irqConnected(uint32_t n) { return !ports_.cntpsirq[n].setValue.isUnbound(); }
    // bypass_ctlbase, or CNTACR bit `bit` of the frame being served.
    bool permitted(uint32_t bit) const;
    uint64_t count() { return ports_.cntvalueb.getCounterValue(); }
    std::string frameName(uint32_t n) const;
    void warnReadOnly(uint32_t offset);
    void invalidWrite(const ke::RegisterRow& row, uint32_t value);

    // Timer-frame registers (handlers of frameRows).
    uint32_t readCountLow(uint32_t acrBit);
    uint32_t readCountHigh(uint32_t acrBit);
    uint32_t readPhysicalCountLow(const ke::RegisterRow& row);
    uint32_t readPhysicalCountHigh(const ke::RegisterRow& row);
    uint32_t readVirtualCountLow(const ke::RegisterRow& row);
    uint32_t readVirtualCountHigh(const ke::RegisterRow& row);
    uint32_t readFrequency(const ke::RegisterRow& row);
    uint32_t readEl0acr(const ke::RegisterRow& row);
    uint32_t readCvalLow(const ke::RegisterRow& row);
    uint32_t readCvalHigh(const ke::RegisterRow& row);
    uint32_t readTval(const ke::RegisterRow& row);
    uint32_t readCtl(const ke::RegisterRow& row);
    uint32_t readZero(const ke::RegisterRow& row);
    uint32_t readAutoincLow(const ke::RegisterRow& row);
    uint32_t readAutoincHigh(const ke::RegisterRow& row);
    uint32_t readReload(const ke::RegisterRow& row);
    uint32_t readAutoincCtl(const ke::RegisterRow& row);
    void writeReadOnly(const ke::RegisterRow& row, uint32_t value);
    void writeFrequency(const ke::RegisterRow& row, uint32_t value);
    void writeEl0acr(const ke::RegisterRow& row, uint32_t value);
    void writeCvalLow(const ke::RegisterRow& row, uint32_t value);
    void writeCvalHigh(const ke::RegisterRow& row, uint32_t value);
    void writeTval(const ke::RegisterRow& row, uint32_t value);
    void writeCtl(const ke::RegisterRow& row, uint32_t value);
    void writeReload(const ke::RegisterRow& row, uint32_t value);
    void writeAutoincCtl(const ke::RegisterRow& row, uint32_t value);

    // Control-frame registers (handlers of controlRows).
    uint32_t readCntfrq(const ke::RegisterRow& row);
    uint32_t readCntnsar(const ke::RegisterRow& row);
    uint32_t readCnttidr(const ke::RegisterRow& row);
    uint32_t readCntacr(const ke::RegisterRow& row);
    void writeCntfrq(const ke::RegisterRow& row, uint32_t value);
    void writeCntnsar(const ke::RegisterRow& row, uint32_t value);
    void writeCnttidr(const ke::RegisterRow& row, uint32_t value);
    void writeCntacr(const ke::RegisterRow& row, uint32_t value);

    Ports ports_;
    std::array<PortEntry, 4> internalPorts_{{slavePort("ctlbase_device", ports_.ctlbase_device),
                                             slavePortArray("base_device", ports_.base_device),
                                             slavePortArray("el0base_device", ports_.el0base_device), PortEntry()}};
    Frame frames_[FrameCount];
    uint32_t cntfrq_ = 0;
    uint32_t cntnsar_ = 0;
    uint32_t cnttidr_ = 0x1;
    uint32_t nsarFixedBits_ = 0;    // the N mask: always set in CNTNSAR
    uint32_t nsarWritableMask_ = 1; // the X mask: set through the control frame
    Access access_;
};

} // namespace IoT_Velmora_NMS
