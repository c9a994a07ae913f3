#include "bus/logger/pv_bus_logger.h"

#include "bus/access_buffer.h"
#include "bus/channel/remap_context_transaction_generator.h"
#include "bus/coh_snoop_request.h"
#include "bus/logger/pv_bus_logger_factory.h"
#include "framework/static_description.h"
#include "bus/mapper/pv_bus_mapper_factory.h"
#include "bus/mapper/remap_request.h"
#include "bus/response_status.h"
#include "bus/transaction_attributes.h"
#include "framework/debug/tuvo_interface.h"
#include "framework/debug/tuvo_trace_stub.h"
#include "framework/params.h"

#include <algorithm>

namespace pv {

namespace {

const uint8_t zeroByte = 0;

bool active(ke::EventSourceBase& source)
{
    return source.isActive() || source.getBypassState() == ke::EventSourceBase::BypassPrinting;
}

// The RESPONSE value of a status.
uint8_t responseOf(uint32_t status, const TransactionAttributes& attributes)
{
    switch (status) {
    case ResponseStatus::OK: return attributes.exclusive() ? 1 : 0;
    case ResponseStatus::EXCLUSIVEABORT: return 0;
    case ResponseStatus::ABORT: return 2;
    default: return 3;
    }
}

// The access's bytes, or one zero byte without a data buffer; the trace
// keeps at most 4096 of them.
ke::size_and_pointer<4096> dataOf(const AccessBuffer& buffer)
{
    if (buffer.data == nullptr)
        return ke::size_and_pointer<4096>(1, &zeroByte);
    const uint64_t bytes = std::min<uint64_t>(buffer.accessBytes(), 4096);
    return ke::size_and_pointer<4096>(static_cast<uint32_t>(bytes), buffer.data);
}

} // namespace

PVBusLogger::PVBusLogger(const std::string& name, ke::SimulationContext* context, const ke::Params& params)
    : ke::Component(name, context)
{
    params["trace_snoops"].getBool(traceSnoops_);
    params["trace_debug"].getBool(traceDebug_);

    // Registers its "eslapi.TUVO2" as the component's debug interface.
    debug_ = new zv::TUVOTraceStub(context, "PVBusLogger", getName(), this);
    zv::TUVOInterface::attachParameterTable(debug_, PVBusLoggerFactory::description().instanceInfo(), params);

    ke::ComponentFactory* factory = PVBusMapperFactory::create();
    ke::Params mapperParams;
    if (traceSnoops_)
        mapperParams["handling_of_upstream_snoop_requests"] = "handle";
    mapper_ = static_cast<ke::Component*>(factory->instantiate(makeChildName("mapper"), context, mapperParams));
    addOwnedObject(mapper_);
    factory->release();

    mapper_->findPort("control")->connect(control);
    pvbus_s.connect(*mapper_->findPort("pvbus_s"));
    mapper_->findPortArrayElement("pvbus_m", 0)->connect(pvbus_m);

    control.remap.bind<&PVBusLogger::remap>(this);
    control.handleSnoopRequest.bind<&PVBusLogger::handleSnoopRequest>(this);

    publishPeerPort("pvbus_s", &pvbus_s);
    publishPeerPort("pvbus_m", &pvbus_m);

    ke::ComponentTrace& trace = debug_->getComponentTrace();
    readAccess.declareFields();
    trace.registerEventSource(&readAccess);
    writeAccess.declareFields();
    trace.registerEventSource(&writeAccess);
    readStart.declareFields();
    trace.registerEventSource(&readStart);
    writeStart.declareFields();
    trace.registerEventSource(&writeStart);
    readAccess.setName("READ_ACCESS");
    readAccess.owner = this;
    writeAccess.setName("WRITE_ACCESS");
    writeAccess.owner = this;
    readStart.setName("READ_ACCESS_START");
    readStart.owner = this;
    writeStart.setName("WRITE_ACCESS_START");
    writeStart.owner = this;
    if (traceSnoops_) {
        snoopRequest.declareFields();
        trace.registerEventSource(&snoopRequest);
        snoopResponse.declareFields();
        trace.registerEventSource(&snoopResponse);
    }
}

PVBusLogger::~PVBusLogger()
{
    readAccess.owner = nullptr;
    writeAccess.owner = nullptr;
    readStart.owner = nullptr;
    writeStart.owner = nullptr;
    delete debug_;
}

void PVBusLogger::updateAccessTraceActivity()
{
    const bool now = active(readAccess) || active(writeAccess) || active(readStart) || active(writeStart);
    if (now == accessTraceActive_)
        return;
    accessTraceActive_ = now;
    if (!control.allBusMapChanging.isUnbound())
        control.allBusMapChanging();
}

unsigned PVBusLogger::remap(RemapRequest& request)
{
    const TransactionAttributes* attributes =
        request.channelAttributes != nullptr ? request.channelAttributes : &request.attributes;
    const bool debug = attributes->bit(TransactionAttributes::bitPerAccess);
    if (accessTraceActive_ && (traceDebug_ || !debug)) {
        request.intermediary = this;
        request.handlerContext = 0;
    }
    request.keepChannelRangeIfAllowed();
    return 0;
}

template <class Start, class Done>
Tx_Result PVBusLogger::trace(bool isRead, Start& start, Done& done, Tx_Result& status, uint64_t address,
                             AccessBuffer& buffer, RemapContextTransactionGenerator* generator)
{
    const uint64_t ticks = buffer.carriedValue;
    const TransactionAttributes& attributes = generator->attributes;
    const uint8_t size = static_cast<uint8_t>(buffer.accessSize);
    const uint16_t beats = static_cast<uint16_t>(buffer.beatCount);
    const uint32_t master = static_cast<uint32_t>(attributes.identifier);
    const uint8_t coh = static_cast<uint8_t>(buffer.operationCode());
    if (buffer.beatCount != 0 && active(start)) {
        // Nothing has been read yet.
        const ke::size_and_pointer<4096> data = isRead ? ke::size_and_pointer<4096>(1, &zeroByte) : dataOf(buffer);
        start.fire(address, size, beats, master, attributes.attributeWord, coh, attributes.userWord,
                   attributes.extension, data);
    }
    generator->access(status, address, buffer, false);
    if (buffer.beatCount != 0 && active(done)) {
        done.fire(address, size, beats, master, attributes.attributeWord, coh, responseOf(status.status, attributes),
                  attributes.userWord, attributes.extension, static_cast<uint32_t>(buffer.carriedValue - ticks),
                  dataOf(buffer));
    }
    return status;
}

Tx_Result* PVBusLogger::read(Tx_Result* status, uint64_t address, AccessBuffer* buffer,
                             RemapContextTransactionGenerator* generator)
{
    trace(true, readStart, readAccess, *status, address, *buffer, generator);
    return status;
}

Tx_Result* PVBusLogger::write(Tx_Result* status, uint64_t address, AccessBuffer* buffer,
                              RemapContextTransactionGenerator* generator)
{
    trace(false, writeStart, writeAccess, *status, address, *buffer, generator);
    return status;
}

void PVBusLogger::handleSnoopRequest(COH::SnoopRequest* q, bool debug)
{
    // PADDR, SIZE and NS of the snoop as it stands (its range is inclusive).
    struct Range {
        explicit Range(const COH::SnoopRequest& q)
            : paddr(q.startAddress & ~(uint64_t(3) << 62)),
              size(q.endAddress >= q.startAddress ? static_cast<uint32_t>(q.endAddress - q.startAddress + 1) : 0),
              ns((q.startAddress & COH::SnoopRequest::nonSecureBit) != 0)
        {
        }
        uint64_t paddr;
        uint32_t size;
        bool ns;
    };
    const bool traced = traceDebug_ || !debug;
    if (traced) {
        const Range r(*q);
        snoopRequest.fire(r.paddr, r.size, r.ns, q->shareabilityDomain, q->snoopOperation, q->downstreamOperation);
    }
    if (!control.injectSnoopRequest.isUnbound())
        control.injectSnoopRequest(q, debug);
    if (!traced)
        return;
    const Range r(*q);
    const uint8_t flags = q->responseFlags;
    const bool transfer = (flags & COH::SnoopRequest::dataTransfer) != 0;
    // At most the field's 128 bytes are read out of the snoop's buffer.
    const ke::size_and_pointer<128> data = transfer && q->data != nullptr
                                               ? ke::size_and_pointer<128>(std::min<uint32_t>(r.size, 128), q->data)
                                               : ke::size_and_pointer<128>(1, &zeroByte);
    snoopResponse.fire(r.paddr, r.size, r.ns, q->shareabilityDomain, q->snoopOperation, q->downstreamOperation,
                       transfer, (flags & COH::SnoopRequest::error) != 0, (flags & COH::SnoopRequest::passDirty) != 0,
                       (flags & COH::SnoopRequest::shared) != 0, (flags & COH::SnoopRequest::wasUnique) != 0, data);
}

} // namespace pv
