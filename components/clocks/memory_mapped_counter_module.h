#pragma once
// The system counter of the generic timers: one 64-bit count shown to
// software through two 4 KiB register frames (control "CNTControlBase" and
// read-only "CNTReadBase") and served to timers through "cntvalueb", which
// reads the count and asks to be called back when it reaches a value.
//
// The count is never stepped: while enabled it is the complement of a
// 64-bit down-counting timer's remaining ticks (optionally scaled), and two
// further timers wake the component at the earliest pending callback point
// of the "signal" and "event" sets. The timers count ticks of "clk_in", or
// host time when `use_real_time` is set; the other trio is built and wired
// but stays idle (only its frequency is programmed).

#include <cstdint>
#include <functional>
#include <memory>
#include <queue>
#include <string>
#include <vector>

#include "bus/pvbusslave_t.h"
#include "components/clocks/counter_interface.h"
#include "components/clocks/timer_callback64_port.h"
#include "components/clocks/timer_control64.h"
#include "framework/clock_signal.h"
#include "framework/component.h"
#include "framework/signal.h"
#include "framework/trace/trace_source_t.h"
#include "framework/value_port64.h"

namespace cp {
class SerializationInterface;
}
namespace eslapi {
class CAInterfaceRegistryIF;
}
namespace ke {
class ClockTimer64;
class Params;
} // namespace ke

class MemoryMappedCounterModuleTUVO;
class RealtimeClockTimer;

class MemoryMappedCounterModule : public ke::Component {
public:
    // CNTCR bits.
    static constexpr uint32_t CNTCR_EN = 1u << 0;
    static constexpr uint32_t CNTCR_SCEN = 1u << 2;
    static constexpr uint32_t CNTCR_FCREQ0 = 1u << 8;
    // The scale factor 1.0 in 8.24 fixed point.
    static constexpr uint32_t unitScale = 0x01000000;

    // Control-frame register offsets.
    enum ControlOffset : uint32_t {
        CNTCR = 0x000,
        CNTSR = 0x004,
        CNTCV_LO = 0x008,
        CNTCV_HI = 0x00C,
        CNTSCR = 0x010,
        CNTID = 0x01C,
        CNTFID0 = 0x020,
    };
    // Read-frame register offsets.
    enum ReadOffset : uint32_t { READ_CNTCV_LO = 0x000, READ_CNTCV_HI = 0x004 };
    // The first identification register; PIDR4-7, PIDR0-3, CIDR0-3 follow
    // at steps of 4 up to 0xFFC.
    static constexpr uint32_t firstIdOffset = 0xFD0;
    // The identification words as the parameters gave them: 0 PIDR4-7,
    // 1 PIDR0-3, 2 CIDR0-3, of the control frame and of the read frame.
    uint32_t controlId(unsigned word) const { return controlIds_[word]; }
    uint32_t readId(unsigned word) const { return readIds_[word]; }
    uint32_t nonArchFixedFrequency() const { return nonArchFixedFrequency_; }
    uint32_t diagnostics() const { return diagnostics_; }

    // The two frames' devices; debug accesses behave as ordinary ones.
    class ControlInterface : public pv::pvbusslave_t::device_if {
    public:
        explicit ControlInterface(MemoryMappedCounterModule* owner) : owner_(owner) {}
        pv::Tx_Result read(int id, pv::ReadTransaction transaction) override;
        pv::Tx_Result write(int id, pv::WriteTransaction transaction) override;
        pv::Tx_Result debugRead(int id, pv::ReadTransaction transaction) override;
        pv::Tx_Result debugWrite(int id, pv::WriteTransaction transaction) override;
        unsigned remapPage(int, const pv::TransactionAttributes*, uint64_t, uint8_t) override { return 0; }

    private:
        MemoryMappedCounterModule* owner_;
    };
    class ReadInterface : public pv::pvbusslave_t::device_if {
    public:
        explicit ReadInterface(MemoryMappedCounterModule* owner) : owner_(owner) {}
        pv::Tx_Result read(int id, pv::ReadTransaction transaction) override;
        pv::Tx_Result write(int id, pv::WriteTransaction transaction) override;
        pv::Tx_Result debugRead(int id, pv::ReadTransaction transaction) override;
        pv::Tx_Result debugWrite(int id, pv::WriteTransaction transaction) override;
        unsigned remapPage(int, const pv::TransactionAttributes*, uint64_t, uint8_t) override { return 0; }

    private:
        MemoryMappedCounterModule* owner_;
    };

    // "ArchMsg.Warning.UnknownBehaviour": a write the model may not take
    // while it runs, with the reason.
    class traceUnknown_t : public trace_source_t<void (*)(const char*)> {
    public:
        void declareFields() override;
    };

    class MemoryMappedCounterModuleCP;

    MemoryMappedCounterModule(const std::string& name, ke::SimulationContext* context, const ke::Params& params);
    ~MemoryMappedCounterModule() override;

    pv::pvbusslave_t pvbus_control_s;
    pv::pvbusslave_t pvbus_read_s;
    ke::ClockSignal clk_in;
    ke::CounterInterface cntvalueb;
    ke::Signal counter_reset;

    // ---- what the debug view and the checkpoint use ----
    // The 32-bit value a read of the frame's register would give, without a
    // snapshot; false for an offset without a register.
    bool lookupControlRegister(uint32_t offset, uint32_t& value);
    bool lookupReadRegister(uint32_t offset, uint32_t& value);
    // The 32-bit register write of the control frame; true when it took
    // effect (refused and ignored writes answer false).
    bool writeControlRegister(uint32_t offset, uint32_t value);
    MemoryMappedCounterModuleTUVO& getDebugView() { return *debug_; }
    traceUnknown_t& getUnknownTrace() { return traceUnknown_; }
    // The checkpoint record of the current init phase, or null.
    MemoryMappedCounterModuleCP* getCheckpoint() const { return checkpoint_.get(); }
    // The body of the stream "root", one sequence for saving and restoring.
    void serializeState(cp::SerializationInterface* s);

private:
    // Pending callback points, earliest first (duplicates allowed).
    typedef std::priority_queue<uint64_t, std::vector<uint64_t>, std::greater<uint64_t>> PointSet;

    // One of the two sets of callback points with its timer and its peer
    // notification.
    struct CallbackPoints {
        const char* requestName; // for the diagnostics line
        PointSet points;
        bool inCallback = false;
        ke::TimerControl64* timer = nullptr;
        ke::SlaveConnector<void (*)()>* update = nullptr;
    };

    // The timer links of one trio: the counter's own control and callback
    // ports, connected to the timers'.
    struct TimerLink {
        ke::TimerControl64 control;
        ke::TimerCallback64Port callback;
    };

    // Holds the scaled count for the duration of one operation.
    class Snapshot {
    public:
        explicit Snapshot(MemoryMappedCounterModule& owner);
        ~Snapshot();

    private:
        MemoryMappedCounterModule& owner_;
        uint64_t previous_;
    };

    // ---- counts ----
    bool mainRunning();
    uint64_t scaledCount();
    uint64_t visibleCount();
    uint64_t getCounterValue();

    // ---- frames ----
    uint64_t controlValue(uint32_t offset);
    uint64_t readValue(uint32_t offset);
    uint32_t idRegister(uint32_t offset, const uint32_t (&groups)[3]) const;
    pv::Tx_Result controlRead(pv::ReadTransaction& t);
    pv::Tx_Result controlWrite(pv::WriteTransaction& t);
    pv::Tx_Result readFrameRead(pv::ReadTransaction& t);
    pv::Tx_Result readFrameWrite(pv::WriteTransaction& t);
    void writeCNTCR(uint32_t value);
    void reportUnknown(const char* reason);
    void programRealtimeFrequency(uint32_t cntfid0);

    // ---- callback points ----
    void requestUpdate(CallbackPoints& set, uint64_t at);
    void requestSignalUpdate(uint64_t at);
    void requestEventUpdate(uint64_t at);
    void reschedule(CallbackPoints& set);
    uint64_t pointTimerExpired(CallbackPoints& set);
    uint64_t onSignalTimer();
    uint64_t onEventTimer();
    uint64_t onMainTimer();
    // Drops every point not above `count`; true when one went.
    static bool dropReached(PointSet& points, uint64_t count);
    static void notify(ke::SlaveConnector<void (*)()>& update);

    // ---- phases and reset ----
    void init();
    void reset(int level);
    void terminate();
    void resetCounter();
    void onCounterReset(ke::Signal::State state);
    // The debug view's interface registry, where the checkpoint record is found.
    eslapi::CAInterfaceRegistryIF* debugRegistry();

    void serializePoints(cp::SerializationInterface* s, const char* name, PointSet& points);

    // Parameters.
    bool nonArchStartAtDefault_ = false;
    uint32_t baseFrequency_ = 100000000;
    bool useRealTime_ = false;
    uint32_t nonArchFixedFrequency_ = 0;
    uint32_t controlIds_[3] = {0, 0, 0}; // cntpidr4567_C, cntpidr0123_C, cntcidr0123_C
    uint32_t readIds_[3] = {0, 0, 0};    // the same for the read frame
    bool readonlyIsWI_ = false;
    uint32_t diagnostics_ = 0;
    bool hasCounterScaling_ = false;

    // Registers.
    uint32_t cntcr_ = 0;
    uint32_t cntsr_ = 0;
    uint32_t cntfid0_ = 0;
    uint32_t cntscr_ = 0;
    uint32_t cntid_ = 0;

    // Internal state.
    uint32_t effectiveScale_ = unitScale;
    bool counterEnabled_ = false;
    uint64_t savedcountvalue_ = 0;
    uint64_t lowwatermark_ = 0;
    CallbackPoints signal_;
    CallbackPoints event_;
    uint64_t countSnapshot_ = 0;

    // Children (owned as sub-components) and the links to them.
    ke::ClockTimer64* timers_[3] = {nullptr, nullptr, nullptr};
    RealtimeClockTimer* realtimeTimers_[3] = {nullptr, nullptr, nullptr};
    TimerLink simulatedLinks_[3];
    TimerLink realtimeLinks_[3];
    ke::ValuePort64 realtimeFrequency_[3];
    ke::TimerControl64* mainTimer_ = nullptr;

    ControlInterface controlDevice_;
    ReadInterface readDevice_;

    // Declared before the debug view, whose component trace holds it.
    traceUnknown_t traceUnknown_;
    std::unique_ptr<MemoryMappedCounterModuleTUVO> debug_;
    std::unique_ptr<MemoryMappedCounterModuleCP> checkpoint_;
};
