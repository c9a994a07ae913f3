#pragma once
// The bus logger: placed on a bus path, it changes nothing in the accesses
// and makes them visible as trace events. While any of its four access
// sources is active it names itself the intermediary of every new channel
// of its mapper child, and fires an event before and after each access;
// with "trace_snoops" it also traces the snoops the mapper hands it.

#include "bus/bus.h"
#include "bus/mapper/pv_bus_mapper_control.h"
#include "bus/mapper/remap_transaction_intermediary.h"
#include "framework/component.h"
#include "framework/trace/size_and_pointer.h"
#include "framework/trace/trace_source_t.h"

#include <cstdint>
#include <string>

namespace COH {
class SnoopRequest;
}

namespace ke {
class Params;
}

namespace zv {
class TUVOTraceStub;
}

namespace pv {

class PVBusLogger : public ke::Component, public RemapTransactionIntermediary {
public:
    // PADDR, ACCESS_SIZE, NUMBER_OF_BEATS, MASTER_ID, ATTR, COH, RESPONSE,
    // USER_FLAGS, EXTENDED_ID, LATENCY, DATA.
    class trace_access_base_t
        : public trace_source_t<void (*)(uint64_t, uint8_t, uint16_t, uint32_t, uint32_t, uint8_t, uint8_t, uint32_t,
                                         uint64_t, uint32_t, ke::size_and_pointer<4096>)> {
    public:
        void declareFields() override;
    };
    // As above without RESPONSE and LATENCY.
    class trace_pre_access_base_t
        : public trace_source_t<void (*)(uint64_t, uint8_t, uint16_t, uint32_t, uint32_t, uint8_t, uint32_t, uint64_t,
                                         ke::size_and_pointer<4096>)> {
    public:
        void declareFields() override;
    };
    // PADDR, SIZE, NS, DOMAIN, COH_OPERATION, FOR_COH_OPERATION.
    class trace_snoop_request_t : public trace_source_t<void (*)(uint64_t, uint32_t, bool, uint8_t, uint8_t, uint8_t)> {
    public:
        void declareFields() override;
    };
    // As above, then the five response bits and DATA.
    class trace_snoop_response_t
        : public trace_source_t<void (*)(uint64_t, uint32_t, bool, uint8_t, uint8_t, uint8_t, bool, bool, bool, bool,
                                         bool, ke::size_and_pointer<128>)> {
    public:
        void declareFields() override;
    };
    // The access sources tell their logger whenever their activation changes.
    class trace_access_t : public trace_access_base_t {
    public:
        PVBusLogger* owner = nullptr;

    protected:
        void onActivationChanged(bool active) override;
    };
    class trace_pre_access_t : public trace_pre_access_base_t {
    public:
        PVBusLogger* owner = nullptr;

    protected:
        void onActivationChanged(bool active) override;
    };

    PVBusLogger(const std::string& name, ke::SimulationContext* context, const ke::Params& params);
    ~PVBusLogger() override;

    Tx_Result* read(Tx_Result* status, uint64_t address, AccessBuffer* buffer,
                    RemapContextTransactionGenerator* generator) override;
    Tx_Result* write(Tx_Result* status, uint64_t address, AccessBuffer* buffer,
                     RemapContextTransactionGenerator* generator) override;

    // Whether any access source is active; tells the mapper when that changes.
    void updateAccessTraceActivity();
    unsigned remap(RemapRequest& request);
    void handleSnoopRequest(COH::SnoopRequest* request, bool debug);

    bool accessTraceActive() const { return accessTraceActive_; }
    zv::TUVOTraceStub* debugObject() const { return debug_; }

    Bus pvbus_m;
    Bus pvbus_s;
    PVBusMapperControl control;

    trace_access_t writeAccess;
    trace_access_t readAccess;
    trace_pre_access_t writeStart;
    trace_pre_access_t readStart;
    trace_snoop_request_t snoopRequest;
    trace_snoop_response_t snoopResponse;

private:
    template <class Start, class Done>
    Tx_Result trace(bool isRead, Start& start, Done& done, Tx_Result& status, uint64_t address, AccessBuffer& buffer,
                    RemapContextTransactionGenerator* generator);

    ke::Component* mapper_ = nullptr;
    bool accessTraceActive_ = false;
    zv::TUVOTraceStub* debug_ = nullptr;
    bool traceSnoops_ = false;
    bool traceDebug_ = false;
};

} // namespace pv
