#pragma once
// The bus slave's debug object: its identity towards debuggers ("PVBusSlave")
// and its four trace sources, two warnings about misused memory and two
// reports of what the slave did (far atomics, host pointers handed out and
// withdrawn).

#include "bus/far_atomic_op.h"
#include "bus/slave/bus_slave.h"
#include "framework/debug/tuvo_base.h"
#include "framework/trace/size_and_pointer.h"
#include "framework/trace/trace_source_t.h"

#include <cstdint>
#include <string>

namespace pv {

class BusSlave::BusSlave_TUVO : public ke::TUVOBase {
public:
    class warning_uninitialized_data_read_t : public trace_source_t<void (*)(uint64_t, uint8_t, uint64_t, uint64_t)> {
    public:
        void declareFields() override;
    };
    class warning_unmonitored_exclusive_access_t : public trace_source_t<void (*)(uint64_t, bool, uint32_t)> {
    public:
        void declareFields() override;
    };
    typedef ke::size_and_pointer<16> Bytes;
    class atomic_slave_access_t
        : public trace_source_t<void (*)(uint32_t, uint64_t, bool, far_atomic::far_atomic_op_t, uint32_t, Bytes, Bytes,
                                         Bytes, Bytes)> {
    public:
        void declareFields() override;
    };
    class bus_slave_dmi_t : public trace_source_t<void (*)(uint32_t, uint64_t, uint32_t, uint64_t)> {
    public:
        void declareFields() override;
    };

    BusSlave_TUVO(const std::string& instanceName, ke::SimulationContext* context);
    ~BusSlave_TUVO() override;

    // Registers the debug interface in the slave's map (under its instance
    // name, no suffix), then describes and registers the four sources in
    // member order.
    void registerWith(ke::Component& component);
    void unregisterFrom(ke::Component& component);

    warning_uninitialized_data_read_t uninitialisedRead;
    warning_unmonitored_exclusive_access_t unmonitoredExclusive;
    atomic_slave_access_t atomicAccess;
    bus_slave_dmi_t dmi;
};

} // namespace pv
