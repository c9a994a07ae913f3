#pragma once
// A path that drives the monitor core on hand-built channels, as a master
// and the bus would: one channel per direction, attributes and page, kept
// and reused; the monitor's decision is taken when a channel is made, its
// handler put on the stack above a memory end point that serves the page
// from a byte map and offers direct access.

#include "bus/atomic_request.h"
#include "bus/channel/bus_master_observer.h"
#include "bus/downstream_request.h"
#include "bus/monitor/exclusive_monitor_impl.h"
#include "bus/monitor/exclusive_monitor_snooper.h"
#include "bus/user_payload_base.h"
#include "framework/trace/component_trace.h"
#include "tests/bus/monitor/monitor_scenario.h"

#include <map>
#include <tuple>
#include <vector>

namespace monitor_scenario {

struct Memory {
    std::map<uint64_t, uint8_t> bytes;
    uint8_t page[4096] = {};
    int calls = 0;
    uint32_t lastAttributes = 0;
    uint32_t answer = 1; // the status the memory answers
};

template <class A>
class MemoryEnd : public pv::Channel<A>::Handler {
public:
    explicit MemoryEnd(Memory& memory) : memory_(memory) {}
    pv::Tx_Result handle(pv::DownstreamRequest<A>& request) override
    {
        ++memory_.calls;
        memory_.lastAttributes = request.channel->attributes().attributeWord;
        pv::AccessBuffer& record = *request.record;
        const uint64_t bytes = record.accessBytes();
        for (uint64_t i = 0; i < bytes && record.data != nullptr; ++i) {
            if (A::isRead)
                record.data[i] = memory_.bytes[request.address + i];
            else
                memory_.bytes[request.address + i] = record.data[i];
        }
        // Plain memory offers its page.
        const uint64_t base = request.address & ~uint64_t(0xFFF);
        record.setHostRange(ke::range_t<uint64_t>(base, base + 0xFFF));
        (A::isRead ? record.hostRead : record.hostWrite) = memory_.page;
        (A::isRead ? record.readResponse : record.writeResponse) = 1;
        return pv::Tx_Result(memory_.answer);
    }

private:
    Memory& memory_;
};

// Records the ranges revoked on a channel.
struct RevokeLog : pv::BusMasterObserver {
    void revoke(const ke::range_t<uint64_t>& range) override { ranges.push_back(range); }
    void resetOccurred(bool, bool, bool) override {}
    std::vector<ke::range_t<uint64_t>> ranges;
};

class CorePath : public Path {
public:
    explicit CorePath(const pv::ExclusiveMonitor::Config& config) : impl(nullptr, config), readEnd(mem), writeEnd(mem)
    {
        impl.registerTraceSources(&trace);
    }
    ~CorePath() override
    {
        for (auto& entry : readChannels)
            entry.second->release();
        for (auto& entry : writeChannels)
            entry.second->release();
    }

    static pv::TransactionAttributes attributesOf(const Step& step)
    {
        pv::TransactionAttributes attributes;
        attributes.identifier = static_cast<int32_t>(step.master);
        attributes.setSecurityState(step.security);
        attributes.attributeWord |= step.extraAttributes;
        if (step.op == LoadEx || step.op == StoreEx)
            attributes.setExclusive(true);
        if (step.op == Atomic || step.op == AtomicWrite)
            attributes.setKind(2);
        return attributes;
    }

    // A new channel over the page, as the mapper and the end point build it.
    template <class A>
    pv::Channel<A>* makeChannel(const pv::TransactionAttributes& original, uint64_t page,
                                typename pv::Channel<A>::Handler* monitorHandler,
                                typename pv::Channel<A>::Handler* end)
    {
        auto* channel = new pv::Channel<A>();
        pv::TransactionAttributes attributes = original;
        channel->setAttributes(attributes);
        channel->setRanges(ke::range_t<uint64_t>(page + offset, page + offset + 0xFFF),
                           ke::range_t<uint64_t>(page, page + 0xFFF));
        // At the monitor the page is `page`; the master sees it `offset` higher.
        if (monitorHandler != nullptr) {
            channel->appendHandler(monitorHandler);
            channel->recordAddressAdjustment();
        }
        // Further down the bus the channel moves again.
        channel->setRanges(channel->upstreamRange(), ke::range_t<uint64_t>(page + below, page + below + 0xFFF));
        channel->pushHandler(end);
        channel->addRevokeObserver(&revokes);
        return channel;
    }

    template <class A>
    Outcome run(std::map<std::tuple<uint32_t, uint32_t, uint32_t, uint64_t>, pv::Channel<A>*>& table,
                typename pv::Channel<A>::Handler* end, const Step& step)
    {
        const pv::TransactionAttributes original = attributesOf(step);
        const uint64_t upstream = step.address + offset; // the master's address
        const uint64_t page = step.address & ~uint64_t(0xFFF);
        auto key = std::make_tuple(original.attributeWord, static_cast<uint32_t>(original.identifier),
                                   original.kindWord, page);
        pv::Channel<A>*& channel = table[key];
        if (channel == nullptr) {
            pv::TransactionAttributes decided = original;
            pv::ExclusiveMonitor::Impl::RemapDecision decision;
            impl.decideRemap(decided, A::isRead, decision);
            channel = makeChannel<A>(decided, page, pick(decision, static_cast<A*>(nullptr)), end);
        }
        uint8_t data[16] = {};
        for (uint32_t i = 0; i < step.width && i < 8; ++i)
            data[i] = static_cast<uint8_t>(step.data >> (8 * i));
        pv::AccessBuffer record;
        record.data = data;
        record.setBeatSize(step.width);
        record.hostRangeFlag = 1;
        std::unique_ptr<pv::AtomicRequest> atomic;
        pv::UserPayloadBase payload;
        if (step.op == Atomic) {
            atomic.reset(new pv::AtomicRequest(far_atomic::atomic_add, false, false, data,
                                               static_cast<uint8_t>(step.width)));
            payload = pv::UserPayloadBase(0, reinterpret_cast<uintptr_t>(atomic.get()), 2);
            record.userPayload = &payload;
            record.beatCount = 0;
        }
        const int before = mem.calls;
        Outcome outcome;
        {
            pv::DownstreamRequest<A> request(upstream, &record, channel);
            outcome.status = channel->handleRequest(request, false).status;
        }
        outcome.reachedMemory = mem.calls != before;
        outcome.attributesSeen = mem.lastAttributes;
        for (uint32_t i = step.width; i-- > 0 && i < 8;)
            outcome.loaded = outcome.loaded << 8 | data[i];
        lastGrant = record.hostRead != nullptr || record.hostWrite != nullptr;
        return outcome;
    }

    static pv::Channel<pv::AccessRead>::Handler* pick(const pv::ExclusiveMonitor::Impl::RemapDecision& d,
                                                      pv::AccessRead*)
    {
        return d.read;
    }
    static pv::Channel<pv::AccessWrite>::Handler* pick(const pv::ExclusiveMonitor::Impl::RemapDecision& d,
                                                       pv::AccessWrite*)
    {
        return d.write;
    }

    Outcome access(const Step& step) override
    {
        const bool read = step.op == Load || step.op == LoadEx || step.op == Atomic;
        return read ? run<pv::AccessRead>(readChannels, &readEnd, step)
                    : run<pv::AccessWrite>(writeChannels, &writeEnd, step);
    }
    void reset() override { impl.resetAll(); }
    uint64_t memory(uint64_t address, uint32_t width) override
    {
        uint64_t value = 0;
        for (uint32_t i = width; i-- > 0;)
            value = value << 8 | mem.bytes[address + below + i];
        return value;
    }
    ke::EventSourceBase* source(const char* name) override { return trace.getTraceSourceByName(name); }

    // The master's addresses lie this far above the monitor's; below the
    // monitor the page moves up by `below`.
    static constexpr uint64_t offset = 0x10000;
    static constexpr uint64_t below = 0x100000;

    ke::ComponentTrace trace{"PVBusExclusiveMonitor", "1.0"};
    pv::ExclusiveMonitor::Impl impl;
    Memory mem;
    MemoryEnd<pv::AccessRead> readEnd;
    MemoryEnd<pv::AccessWrite> writeEnd;
    RevokeLog revokes;
    bool lastGrant = false;
    std::map<std::tuple<uint32_t, uint32_t, uint32_t, uint64_t>, pv::Channel<pv::AccessRead>*> readChannels;
    std::map<std::tuple<uint32_t, uint32_t, uint32_t, uint64_t>, pv::Channel<pv::AccessWrite>*> writeChannels;
};

} // namespace monitor_scenario
