#pragma once
// A bus mapper with one input and Outputs outputs (least form): each page
// is routed to the output that "remap" on "control" names, unchanged; an
// answer naming no output aborts. Probes walk every output.

#include "bus/aborting_down_stream_request_endpoint.h"
#include "bus/bus.h"
#include "bus/bus_map_singleton.h"
#include "bus/channel/end_point_observer.h"
#include "bus/downstream_request.h"
#include "bus/mapper/mapper_bus_node.h"
#include "bus/mapper/pv_bus_mapper_control.h"
#include "bus/mapper/remap_request.h"
#include "framework/component.h"

#include <memory>
#include <string>

namespace pv {

template <unsigned Inputs, unsigned Outputs>
class PVBusMapper : public ke::Component {
public:
    explicit PVBusMapper(const std::string& name) : ke::Component(name, nullptr)
    {
        publishPeerPort("pvbus_s", &pvbusSlave);
        for (unsigned i = 0; i < Outputs; ++i)
            publishPeerPortArrayElement("pvbus_m", &outputs[i], i);
        publishPeerPort("control", &control);
        pvbusSlave.doReadAccess.template bind<&PVBusMapper::doReadAccess>(this);
        pvbusSlave.doWriteAccess.template bind<&PVBusMapper::doWriteAccess>(this);
    }

    static constexpr unsigned outputCount = Outputs;

    Bus pvbusSlave;
    Bus outputs[Outputs];
    PVBusMapperControl control;
    MapperBusNode node;

private:
    Tx_Result doReadAccess(DownstreamRequest<AccessRead>* request)
    {
        if (BusMapSingleton::recordHop(&node)) {
            const std::string name = getHierarchicalName();
            for (Bus& out : outputs)
                node.discoverDownstream(out, name.c_str());
            node.setName(name.c_str(), true);
            return Tx_Result(1);
        }
        return route(*request, 1, abortRead_);
    }
    Tx_Result doWriteAccess(DownstreamRequest<AccessWrite>* request) { return route(*request, 0, abortWrite_); }

    static Tx_Result forward(Bus& out, DownstreamRequest<AccessRead>& r) { return out.doReadAccess(&r); }
    static Tx_Result forward(Bus& out, DownstreamRequest<AccessWrite>& r) { return out.doWriteAccess(&r); }

    template <class A>
    Tx_Result route(DownstreamRequest<A>& request, uint8_t read, AbortingDownStreamRequestEndpoint<A>& abort)
    {
        RemapRequest question;
        TransactionAttributes attributes = request.channel->attributes();
        question.attributes = &request.channel->attributes();
        question.channelAttributes = &attributes;
        question.address = request.address;
        question.read = read;
        question.isRead = read != 0;
        const unsigned output = control.remap.isUnbound() ? 0u : control.remap(question);
        request.channel->setAttributes(attributes);
        if (!question.keepChannelRange) {
            const ke::range_t<uint64_t> page = ke::range_t<uint64_t>::pageOf(request.address);
            request.remap(page, page.first);
        }
        appendExtraHandler(request, question);
        if (output >= Outputs)
            return request.handleWith(&abort);
        return forward(outputs[output], request);
    }

    template <class A>
    static void appendExtraHandler(DownstreamRequest<A>& request, const RemapRequest& question)
    {
        EndPointObserver<A>* handler = handlerOf(question, static_cast<A*>(nullptr));
        if (handler == nullptr)
            return;
        request.channel->appendHandler(handler);
        if (handler->wantsAddressAdjustment())
            request.channel->recordAddressAdjustment();
    }
    static EndPointObserver<AccessRead>* handlerOf(const RemapRequest& q, AccessRead*) { return q.readHandler(); }
    static EndPointObserver<AccessWrite>* handlerOf(const RemapRequest& q, AccessWrite*) { return q.writeHandler(); }

    AbortingDownStreamRequestEndpoint<AccessRead> abortRead_;
    AbortingDownStreamRequestEndpoint<AccessWrite> abortWrite_;
};

} // namespace pv
