/*
 * Records what the bus code tells its peers and stands in for a memory, so that tests can check
 * order and counts from outside. Recorders that share one log append to it by reference, which
 * keeps notifications of different objects in their true order. A request sent through the master
 * reaches the fake memory, which runs an optional hook, narrows the channel to one page and lets
 * that page's handler answer. Later accesses may be served from the channel cached by then, so the
 * memory's counters show which ones had to ask again.
 */
#pragma once
// Small peers for the bus tests: recording handlers and observers, a fake
// memory slave behind a bus port, and a master wired to it.

#include "bus/bus.h"
#include "bus/channel/access_direction.h"
#include "bus/channel/bus_master_observer.h"
#include "bus/channel/channel.h"
#include "bus/channel_bus_master.h"
#include "bus/downstream_request.h"
#include "bus/slave/memory_page.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace bustest {

// Both ends are included: a page is written as 0x1000 to 0x1FFF, and a first value above the last,
// such as (1, 0), is empty.
typedef ke::range_t<uint64_t> Range;

// Every notification, as text, in order.
struct Log {
    // Recorders hold a reference to their log, so it must outlive them.
    std::vector<std::string> lines;
    void add(const std::string& line) { lines.push_back(line); }
};

// Answers each request with a fixed status, 1 unless told otherwise, and keeps the last address
// and operation code.
template <class A>
class RecordingHandler : public pv::Channel<A>::Handler {
public:
    RecordingHandler(std::string name, Log& log, uint32_t answer = 1) : name_(std::move(name)), log_(log), answer_(answer) {}
    pv::Tx_Result handle(pv::DownstreamRequest<A>& request) override
    {
        ++calls;
        // Stored before the hook runs, because the hook gets the request by reference and could
        // change it.
        lastAddress = request.address;
        lastCode = request.record->operationCode();
        if (onHandle)
            onHandle(request);
        return pv::Tx_Result(answer_);
    }
    void handlerPushed(pv::Channel<A>*) override { log_.add(name_ + ".pushed"); }

    int calls = 0;
    uint64_t lastAddress = 0;
    int32_t lastCode = -1;
    std::function<void(pv::DownstreamRequest<A>&)> onHandle;

private:
    std::string name_;
    Log& log_;
    uint32_t answer_;
};

template <class A>
class RecordingObserver : public pv::Channel<A>::Observer {
public:
    RecordingObserver(std::string name, Log& log) : name_(std::move(name)), log_(log) {}
    void channelInvalidated(pv::Channel<A>* channel) override
    {
        // Logged before the hook, so that lines added by whatever the hook triggers follow this
        // one.
        log_.add(name_);
        if (onInvalidated)
            onInvalidated(channel);
    }
    void channelRemapped(pv::Channel<A>*, const pv::ChannelRanges& previous) override
    {
        // Keeps the ranges passed in as the previous ones; a remap leaves no line in the log.
        remapped.push_back(previous);
    }
    std::vector<pv::ChannelRanges> remapped;
    std::function<void(pv::Channel<A>*)> onInvalidated;

private:
    std::string name_;
    Log& log_;
};

template <class A>
class RecordingEmptyObserver : public pv::Channel<A>::DestroyedAndEmptyObserver {
public:
    RecordingEmptyObserver(std::string name, Log& log) : name_(std::move(name)), log_(log) {}
    void channelDestroyedAndEmpty(pv::Channel<A>*) override { log_.add(name_); }

private:
    std::string name_;
    Log& log_;
};

class RecordingRevokeObserver : public pv::BusMasterObserver {
public:
    void revoke(const Range& range) override { revoked.push_back(range); }
    void resetOccurred(bool upstream, bool interconnect, bool slave) override
    {
        // Three flags become three characters, so upstream and slave without interconnect reads
        // "U-S". The first piece must be a std::string, since two string literals cannot be added.
        resets.push_back(std::string(upstream ? "U" : "-") + (interconnect ? "C" : "-") + (slave ? "S" : "-"));
    }
    std::vector<Range> revoked;
    std::vector<std::string> resets;
};

// A memory behind a bus port: each request's channel is narrowed to the
// page of its address and served by that page's handler.
class FakeMemorySlave {
public:
    FakeMemorySlave()
    {
        // The port calls back into this very object, so it has to stay where it was built.
        port.doReadAccess.bind<&FakeMemorySlave::doReadAccess>(this);
        port.doWriteAccess.bind<&FakeMemorySlave::doWriteAccess>(this);
    }

    pv::Tx_Result doReadAccess(pv::DownstreamRequest<pv::AccessRead>* request)
    {
        ++reads;
        // The written return type matters: without it the lambda would return the handler by value
        // instead of a reference to the page's own.
        return serve(*request, [](pv::MemoryPage& p) -> pv::DownstreamRequestEndpoint<pv::AccessRead>& { return p.readHandler(); });
    }
    pv::Tx_Result doWriteAccess(pv::DownstreamRequest<pv::AccessWrite>* request)
    {
        ++writes;
        return serve(*request, [](pv::MemoryPage& p) -> pv::DownstreamRequestEndpoint<pv::AccessWrite>& { return p.writeHandler(); });
    }

    pv::MemoryPage& page(uint64_t address)
    {
        // Clears the low 12 bits, so 0x2FFF and 0x2000 share a slot. Pages are made on first use
        // and held by pointer, so their addresses stay the same as the map grows.
        std::unique_ptr<pv::MemoryPage>& slot = pages[address & ~static_cast<uint64_t>(0xFFF)];
        if (!slot)
            slot.reset(new pv::MemoryPage());
        return *slot;
    }

    pv::Bus port;
    int reads = 0;
    int writes = 0;
    // Called before the request is served (for example to cause a reset).
    std::function<void()> beforeServe;
    std::map<uint64_t, std::unique_ptr<pv::MemoryPage>> pages;

private:
    template <class A, class Pick>
    pv::Tx_Result serve(pv::DownstreamRequest<A>& request, Pick pick)
    {
        // Runs while the request is still under way, before its channel is narrowed, so a test can
        // change the bus map or cause a reset at that moment.
        if (beforeServe)
            beforeServe();
        const Range pageRange = Range::pageOf(request.address);
        // Maps the page onto itself: for address 0x2810 the channel covers 0x2000 to 0x2FFF at the
        // same downstream addresses.
        request.remap(pageRange, pageRange.first);
        return pick(page(pageRange.first)).serve(request);
    }
};

// A bus master port with its channel side, connected to a fake memory.
struct MasterAndMemory {
    // Members are destroyed in reverse order, so the master goes before the port it points to, and
    // the port before the memory it is connected to.
    MasterAndMemory() : master(&port) { port.connect(memory.port); }

    FakeMemorySlave memory;
    pv::Bus port;
    pv::ChannelBusMaster master;
};

} // namespace bustest
