#pragma once
// Peers of the decoder tests: a target that records what reaches it and
// installs its own handler, an upstream side that records "busMapChanged",
// and requests on fresh whole-space channels.

#include "bus/bus.h"
#include "bus/bus_decoder.h"
#include "bus/downstream_request.h"
#include "tests/bus/bus_test_support.h"

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

namespace bustest {

struct RecordingTarget {
    RecordingTarget() : readHandler("r", log), writeHandler("w", log)
    {
        port.doReadAccess.bind<&RecordingTarget::doReadAccess>(this);
        port.doWriteAccess.bind<&RecordingTarget::doWriteAccess>(this);
    }
    template <class A>
    void note(pv::DownstreamRequest<A>& request)
    {
        ++calls;
        address = request.address;
        upstream = request.channel->upstreamRange();
        downstream = request.channel->downstreamRange();
        attributeWord = request.channel->attributes().attributeWord;
        beats = request.record->beatCount;
    }
    pv::Tx_Result doReadAccess(pv::DownstreamRequest<pv::AccessRead>* request)
    {
        note(*request);
        return request->handleWith(&readHandler);
    }
    pv::Tx_Result doWriteAccess(pv::DownstreamRequest<pv::AccessWrite>* request)
    {
        note(*request);
        return request->handleWith(&writeHandler);
    }
    Log log;
    RecordingHandler<pv::AccessRead> readHandler;
    RecordingHandler<pv::AccessWrite> writeHandler;
    pv::Bus port;
    int calls = 0;
    uint64_t address = 0;
    Range upstream;
    Range downstream;
    uint32_t attributeWord = 0;
    uint32_t beats = 0;
};

// The master side of the decoder's "pvbus_s": sends requests and records
// the changes announced.
struct Upstream {
    explicit Upstream(pv::BusDecoder& decoder, bool listen = true)
    {
        if (listen)
            port.busMapChanged.bind<&Upstream::changed>(this);
        port.connect(decoder.bus);
    }
    void changed(uint64_t first, uint64_t length) { changes.emplace_back(first, length); }

    // One request on a new whole-space channel; the channel is kept.
    template <class A>
    pv::Tx_Result send(uint64_t address, pv::AccessBuffer& record, pv::TransactionAttributes attributes = {})
    {
        pv::Channel<A>* channel = new pv::Channel<A>();
        channel->setRanges(Range(0, ~0ull), Range(0, ~0ull));
        channel->setAttributes(attributes);
        pv::Tx_Result result;
        {
            pv::DownstreamRequest<A> request(address, &record, channel);
            result = call(request);
        }
        last.reset(new Kept<A>(channel));
        return result;
    }
    pv::Tx_Result read(uint64_t address)
    {
        pv::AccessBuffer record;
        return send<pv::AccessRead>(address, record);
    }
    pv::Tx_Result call(pv::DownstreamRequest<pv::AccessRead>& r) { return port.doReadAccess(&r); }
    pv::Tx_Result call(pv::DownstreamRequest<pv::AccessWrite>& r) { return port.doWriteAccess(&r); }

    struct KeptBase {
        virtual ~KeptBase() = default;
        virtual Range upstream() const = 0;
        virtual size_t handlers() const = 0;
        virtual bool abortingHead() const = 0;
    };
    template <class A>
    struct Kept : KeptBase {
        explicit Kept(pv::Channel<A>* c) : channel(c) {}
        ~Kept() override { channel->release(); }
        Range upstream() const override { return channel->upstreamRange(); }
        size_t handlers() const override { return channel->handlerCount(); }
        bool abortingHead() const override
        {
            return channel->handlerCount() == 1 &&
                   dynamic_cast<pv::AbortingDownStreamRequestEndpoint<A>*>(channel->handlerAt(0)) != nullptr;
        }
        pv::Channel<A>* channel;
    };

    pv::Bus port;
    std::vector<std::pair<uint64_t, uint64_t>> changes;
    std::unique_ptr<KeptBase> last;
};

} // namespace bustest
