/*
 * Routes bus requests to downstream range ports by address and carries change notices back up. The
 * control port makes and removes mappings, which the decoder owns; a request goes out through the
 * newest mapping that covers its address, with its page remapped, or ends at an abort endpoint. In
 * the other direction, translateUp turns a target's changed addresses into the upstream ones where
 * its mapping is visible. Both directions rely on the newest-first precedence of the mappings
 * list.
 */
#include "bus/bus_decoder.h"

#include "bus/bus_map_singleton.h"
#include "bus/downstream_request.h"
#include "bus/transaction_attributes.h"

#include <algorithm>
#include <cstdio>
#include <ostream>

namespace pv {

namespace {

constexpr uint64_t pageMask = 0xFFF;
constexpr uint64_t allOnes = 0xFFFFFFFFFFFFFFFFull;

std::string hex(uint64_t value)
{
    char text[20];
    std::snprintf(text, sizeof text, "%llx", static_cast<unsigned long long>(value));
    return text;
}

Tx_Result forward(Bus& port, DownstreamRequest<AccessRead>& request) { return port.doReadAccess(&request); }
Tx_Result forward(Bus& port, DownstreamRequest<AccessWrite>& request) { return port.doWriteAccess(&request); }

} // namespace

AddressMapControl::~AddressMapControl() = default;

// A remapEnd of 0 means no downstream window was given, and the alias period becomes the window's
// own length, so nothing repeats. With target 0x1000 and remapEnd 0x2000 the period is 0x1000.
BusDecoder::BusMapping::BusMapping(const std::string& name, BusDecoder* owner, Bus* upstreamPort, uint64_t windowBase,
                                   uint64_t windowEnd, uint64_t target, uint64_t remapEnd)
    : decoder(owner), upstream(upstreamPort), base(windowBase), end(windowEnd), targetBase(target),
      size(remapEnd != 0 ? remapEnd - target : windowEnd - windowBase)
{
    setName(name);
    setParent(owner);
    // Change notices need their addresses translated, so they go through the decoder and not
    // straight to the upstream port like the calls connected below.
    busMapChanged.bind<&BusMapping::changed>(this);
    // Calls coming up from the target leave through "pvbus_s".
    discoverUpstreamParentDVMNodes.connectTo(upstream->discoverUpstreamParentDVMNodes);
    cohSnoopRequest.connectTo(upstream->cohSnoopRequest);
    debugCOHSnoopRequest.connectTo(upstream->debugCOHSnoopRequest);
}

BusDecoder::BusMapping::~BusMapping() { disconnectAll(); }

BusDecoder::BusDecoder(const std::string& name) : ke::Component(name, nullptr), legacy(&bus, getName(), this)
{
    legacy.bindTo(bus);
    publishPeerPort("pvbus_m_range", &control);
    publishPeerPort("pvbus_s", &bus);
    control.mapDefault.bind<&BusDecoder::mapDefault>(this);
    control.mapRange.bind<&BusDecoder::mapRange>(this);
    control.unmapRange.bind<&BusDecoder::unmapRange>(this);
    bus.doReadAccess.bind<&BusDecoder::doReadAccess>(this);
    bus.doWriteAccess.bind<&BusDecoder::doWriteAccess>(this);
    bus.discoverDownstreamChildDVMNodes.bind<&BusDecoder::discoverDownstreamChildDVMNodes>(this);
}

BusDecoder::~BusDecoder()
{
    // The mappings are connected to bus, so they go first, while that member still exists. Each
    // leaves the list before it is deleted.
    while (!mappings.empty()) {
        BusMapping* newest = mappings.back();
        mappings.popBack();
        delete newest;
    }
    delete defaultMapping;
    mappings.releaseHeap();
}

void BusDecoder::announce(uint64_t first, uint64_t length)
{
    if (!bus.busMapChanged.isUnbound())
        bus.busMapChanged(first, length);
}

ke::Port* BusDecoder::mapRange(uint64_t base, uint64_t limit, uint64_t remapBase, uint64_t remapLimit)
{
    // Limits are inclusive and ends exclusive: 0xFFF becomes 0x1000. An all-ones limit is lowered
    // by one because adding 1 would wrap to 0, so the top byte of the address space stays outside
    // the window.
    const uint64_t last = limit == allOnes ? allOnes - 1 : limit;
    const uint64_t remapLast = remapLimit == allOnes ? allOnes - 1 : remapLimit;
    const uint64_t end = last == 0 ? 0 : last + 1;
    uint64_t remapEnd = remapLast == 0 ? 0 : remapLast + 1;
    std::string name = "pvbus_m_range[" + hex(base) + ".." + hex(last) + "]";
    if (remapBase != 0 || remapLast != 0)
        name += "=>[" + hex(remapBase) + ".." + hex(remapLast) + "]";
    if (remapEnd != 0 && remapEnd == remapBase) {
        // A window of no bytes would give an alias period of 0.
        error << getHierarchicalName() << ": zero-length remap window refused for " << name << std::endl;
        // The mapping is still made, at remapBase, with the window's length as its period.
        remapEnd = 0;
    }
    BusMapping* mapping = new BusMapping(name, this, &bus, base, end, remapBase, remapEnd);
    mappings.pushBack(mapping);
    announce(base, end - base);
    return mapping;
}

ke::Port* BusDecoder::mapDefault()
{
    // The period is all ones, so page addresses pass through unchanged. A default port returned by
    // an earlier call is destroyed below.
    BusMapping* mapping = new BusMapping("pvbus_m_range[default]", this, &bus, 0, allOnes, 0, 0);
    delete defaultMapping;
    defaultMapping = mapping;
    announce(0, allOnes);
    return mapping;
}

void BusDecoder::unmapRange(ke::Port* port)
{
    BusMapping* mapping = dynamic_cast<BusMapping*>(port);
    if (mapping == nullptr)
        return;
    if (mapping == defaultMapping) {
        defaultMapping = nullptr;
    } else {
        for (size_t i = 0; i < mappings.size(); ++i) {
            if (mappings[i] != mapping)
                continue;
            // The newest entry moves into the gap (nulled while iterated).
            mappings.eraseAt(i);
            break;
        }
    }
    // The mapping is already out of the lookup, so a listener that looks the range up again gets
    // the new state, but it must still exist here for its base and end to be read.
    announce(mapping->base, mapping->end - mapping->base);
    delete mapping;
}

BusDecoder::BusMapping* BusDecoder::lookup(uint64_t address)
{
    // Newest first lets a later window override an older one it overlaps. Entries can be null when
    // a mapping was removed during an iteration.
    for (MappingList::ReverseIteration it(mappings); !it.done(); it.next()) {
        BusMapping* mapping = it.current();
        if (mapping != nullptr && mapping->covers(address))
            return mapping;
    }
    return defaultMapping;
}

Tx_Result BusDecoder::doReadAccess(DownstreamRequest<AccessRead>* request)
{
    // When recordHop returns true, the read serves to record the topology: it is answered with
    // status 1, the OK code, and is not decoded.
    if (BusMapSingleton::recordHop(&node)) {
        discoverDownstream();
        return Tx_Result(1);
    }
    return decode(*request, abortRead);
}

Tx_Result BusDecoder::doWriteAccess(DownstreamRequest<AccessWrite>* request) { return decode(*request, abortWrite); }

template <class A>
Tx_Result BusDecoder::decode(DownstreamRequest<A>& request, AbortingDownStreamRequestEndpoint<A>& abort)
{
    const TransactionAttributes& attributes = request.channel->attributes();
    if (!attributes.routedByAddress()) {
        if (attributes.kind() == 0)
            reportNotRoutedByAddress();
        return request.handleWith(&abort);
    }
    const uint64_t page = request.address & ~pageMask;
    const ke::range_t<uint64_t> pageRange(page, page + pageMask);
    BusMapping* mapping = lookup(request.address);
    if (mapping == nullptr) {
        request.remap(pageRange, page);
        return request.handleWith(&abort);
    }
    // For a window at 0x8000 with target 0x1000 and period 0x1000, address 0x9234 has page 0x9000:
    // (0x1000 % 0x1000) + 0x1000 gives 0x1000. A period of 0 cannot reach this division, since
    // covers rejects it.
    const uint64_t target = ((page - mapping->base) % mapping->size) + mapping->targetBase;
    if (target > allOnes - pageMask) {
        // The downstream page would pass the top of the address space.
        request.address += 1 - page;
        request.channel->remap(ke::range_t<uint64_t>(), 1);
    } else {
        request.remap(pageRange, target);
    }
    return forward(*mapping, request);
}

void BusDecoder::reportNotRoutedByAddress()
{
    fatal << getHierarchicalName() << ": received a request that is marked as not being routed based on the address"
          << '\n'
          << "field of the transaction.  However, this component routes based on address." << '\n'
          << "Typically this indicates a topological error where the bus has been connect to somewhere" << '\n'
          << "it shouldn't have." << std::endl;
}

void BusDecoder::discoverDownstreamChildDVMNodes(DVM::DownstreamVisitor* visitor)
{
    for (MappingList::Iteration it(mappings); !it.done(); it.next()) {
        BusMapping* mapping = it.current();
        if (mapping != nullptr && !mapping->discoverDownstreamChildDVMNodes.isUnbound())
            mapping->discoverDownstreamChildDVMNodes(visitor);
    }
    if (defaultMapping != nullptr && !defaultMapping->discoverDownstreamChildDVMNodes.isUnbound())
        defaultMapping->discoverDownstreamChildDVMNodes(visitor);
}

void BusDecoder::discoverDownstream()
{
    const std::string name = getHierarchicalName();
    for (MappingList::Iteration it(mappings); !it.done(); it.next()) {
        BusMapping* mapping = it.current();
        if (mapping == nullptr)
            continue;
        if (BusLink* link = node.discoverDownstream(*mapping, name.c_str())) {
            link->base = mapping->base;
            link->end = mapping->end;
            link->targetBase = mapping->targetBase;
        }
    }
    // The default port gets no link above and is not counted here.
    node.outputs = static_cast<int32_t>(mappings.liveCount());
    node.setName(name.c_str(), false);
}

// Clips the change to the mapping's downstream window, finds the upstream span from the first to
// the last place it shows, then walks that span and leaves out the parts that newer windows hide.
void BusDecoder::translateUp(BusMapping* mapping, uint64_t a, uint64_t b)
{
    if (bus.busMapChanged.isUnbound())
        return;
    const uint64_t c = mapping->targetBase;
    const uint64_t d = mapping->size;
    if (d == 0)
        return;
    const uint64_t lo = std::max(a, c);
    const uint64_t hi = std::min(a + b, c + d);
    if (lo >= hi)
        return;
    const uint64_t offLo = lo - c;
    const uint64_t offHi = hi - c;
    const bool wholeWindow = lo == c && hi == c + d;
    uint64_t s = mapping->base;
    uint64_t f = mapping->end;
    if (!wholeWindow) {
        // g is the end of the last whole period. With window 0x8000 to 0xA800, period 0x1000 and
        // offsets 0x200 to 0x300, g is 0xA000 and f is 0xA300; with the window ending at 0xA000, f
        // falls back one period to 0x9300.
        const uint64_t g = mapping->base + d * ((mapping->end - mapping->base) / d);
        f = mapping->end < g + offLo ? g + offHi - d : std::min(mapping->end, g + offHi);
        s = mapping->base + offLo;
        if (s >= f)
            return;
    }
    while (s < f) {
        uint64_t m = f;
        {
            // Newer mappings shadow this one; the default mapping is not in the list, so all of
            // them shadow it. A window over s moves s past its end, and one further up cuts m at
            // its base. For a span 0 to 0x4000 and a newer window 0x1000 to 0x2000, the rounds
            // announce 0 to 0x1000, nothing, then 0x2000 to 0x4000. The block ends the iteration
            // before announce calls out.
            MappingList::ReverseIteration it(mappings);
            for (; !it.done(); it.next()) {
                BusMapping* other = it.current();
                if (other == mapping)
                    break;
                if (other == nullptr || !(other->base < m && other->end > s))
                    continue;
                if (s >= other->base)
                    s = m = other->end;
                else
                    m = other->base;
            }
        }
        if (s < m)
            announceUnshadowed(mapping, s, m, wholeWindow, offLo, offHi);
        s = m;
    }
}

void BusDecoder::announceUnshadowed(BusMapping* mapping, uint64_t from, uint64_t to, bool wholeWindow, uint64_t offLo,
                                    uint64_t offHi)
{
    if (wholeWindow) {
        announce(from, to - from);
        return;
    }
    const uint64_t d = mapping->size;
    // Periods from the one holding `from` on, while their part starts below `to`.
    uint64_t k = from > mapping->base ? (from - mapping->base) / d : 0;
    if (k > 0)
        --k;
    // Cuts the visible stretch into its per-period parts: 0x8200 to 0x9300 with period 0x1000 and
    // offsets 0x200 to 0x300 gives 0x8200 and 0x9200, each 0x100 long.
    for (;; ++k) {
        const uint64_t partLo = mapping->base + k * d + offLo;
        const uint64_t partHi = mapping->base + k * d + offHi;
        // A part that starts below base means the sum wrapped past the top of the address space.
        if (partLo >= to || partLo < mapping->base)
            break;
        const uint64_t lo = std::max(partLo, from);
        const uint64_t hi = std::min(partHi, to);
        if (lo < hi)
            announce(lo, hi - lo);
    }
}

} // namespace pv
