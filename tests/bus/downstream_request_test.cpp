// Requests and channel remapping: connectBehaviours, remap, handleWith and
// type translation on both request paths.

#include "bus_test_support.h"

#include "bus/channel/type_translation_tables.h"
#include "bus/device.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using bustest::Log;
using bustest::Range;
typedef pv::Channel<pv::AccessRead> ReadChannel;
typedef bustest::RecordingHandler<pv::AccessRead> Handler;
typedef bustest::RecordingObserver<pv::AccessRead> Observer;

// Targets for the connectors to bind to. ConnectBehavioursByMask asks only whether a connector is
// bound and never calls through it, so the bodies can stay empty or return a fixed 1.
struct Implementations {
    pv::Tx_Result read(pv::ReadTransaction) { return 1; }
    pv::Tx_Result write(pv::WriteTransaction) { return 1; }
    void discoverDown(DVM::DownstreamVisitor*) {}
    void discoverUp(DVM::UpstreamVisitor*) {}
    void busMapChanged(uint64_t, uint64_t) {}
    void snoop(COH::SnoopRequest*) {}
    pv::Tx_Result doRead(pv::DownstreamRequest<pv::AccessRead>*) { return 1; }
    pv::Tx_Result doWrite(pv::DownstreamRequest<pv::AccessWrite>*) { return 1; }
};

// The slave-side behaviours on `slave`, the master-side ones on `master`.
void bindSides(pv::Bus& master, pv::Bus& slave, Implementations& impl)
{
    // The connectors are given the address of impl, so the caller has to keep it alive for as long
    // as the buses may call through them.
    slave.read.bind<&Implementations::read>(&impl);
    slave.write.bind<&Implementations::write>(&impl);
    slave.debugRead.bind<&Implementations::read>(&impl);
    slave.debugWrite.bind<&Implementations::write>(&impl);
    slave.discoverDownstreamChildDVMNodes.bind<&Implementations::discoverDown>(&impl);
    slave.doReadAccess.bind<&Implementations::doRead>(&impl);
    slave.doWriteAccess.bind<&Implementations::doWrite>(&impl);
    master.busMapChanged.bind<&Implementations::busMapChanged>(&impl);
    master.discoverUpstreamParentDVMNodes.bind<&Implementations::discoverUp>(&impl);
    master.cohSnoopRequest.bind<&Implementations::snoop>(&impl);
    master.debugCOHSnoopRequest.bind<&Implementations::snoop>(&impl);
}

// The behaviours that reach the other side: slave-side ones called on
// `master`, master-side ones called on `slave`.
std::vector<std::string> reachable(pv::Bus& master, pv::Bus& slave)
{
    std::vector<std::string> names;
    // This array and labels run in parallel: entry i of one names entry i of the other, and the
    // loop bound of 11 is the length of both. Their order is also the order of the returned names,
    // which the expected lists in ConnectBehavioursByMask must follow because vectors compare
    // element by element.
    ke::ConnectorBase* const connectors[] = {&master.read, &master.write, &master.debugRead, &master.debugWrite,
                                             &slave.busMapChanged, &master.discoverDownstreamChildDVMNodes,
                                             &slave.discoverUpstreamParentDVMNodes, &slave.cohSnoopRequest,
                                             &slave.debugCOHSnoopRequest, &master.doReadAccess, &master.doWriteAccess};
    const char* const labels[] = {"read", "write", "debugRead", "debugWrite", "busMapChanged", "down", "up",
                                  "coh", "debugCoh", "doRead", "doWrite"};
    for (size_t i = 0; i < 11; ++i)
        if (!connectors[i]->isUnbound())
            names.push_back(labels[i]);
    return names;
}

TEST(Bus, BehaviourTableAndProtocol)
{
    pv::Bus full(0);
    pv::Bus reduced(1);
    // The constructor argument decides the size of the table: 0 gives eleven behaviours, 1 gives
    // nine. One of those left out is discoverUpstreamParentDVMNodes, and looking up a missing name
    // yields a null pointer.
    EXPECT_EQ(full.getBehaviourCount(), 11u);
    EXPECT_EQ(reduced.getBehaviourCount(), 9u);
    EXPECT_EQ(full.getBehaviourName(0), "read");
    EXPECT_EQ(full.getBehaviourName(5), "discoverDownstreamChildDVMNodes");
    EXPECT_EQ(full.getBehaviourName(10), "doWriteAccess");
    EXPECT_EQ(reduced.findBehaviour("discoverUpstreamParentDVMNodes"), nullptr);
    pv::Device device;
    EXPECT_EQ(device.getBehaviourCount(), 5u);
    EXPECT_EQ(device.getBehaviourName(4), "revokePrefetch");
}

TEST(Bus, ConnectBehavioursByMask)
{
    // The rows divide the mask into groups: bits 0 to 3 give the four plain and debug accesses,
    // bits 7 to 11 the map, DVM and snoop behaviours, bits 12 and 13 the two request accesses.
    // Bits 4 to 6 (0x0070) make none of the eleven reachable, and neither does a zero mask.
    struct Case {
        uint32_t mask;
        std::vector<std::string> reached;
    } const cases[] = {
        {0x3000, {"doRead", "doWrite"}},
        {0x0070, {}},
        {0x000F, {"read", "write", "debugRead", "debugWrite"}},
        {0x0F80, {"busMapChanged", "down", "up", "coh", "debugCoh"}},
        {0xFFFF, {"read", "write", "debugRead", "debugWrite", "busMapChanged", "down", "up", "coh", "debugCoh", "doRead", "doWrite"}},
        {0, {}},
    };
    for (const Case& c : cases) {
        // Fresh buses for every mask, since a connection left over from the previous row would
        // show up as reachable in this one.
        Implementations impl;
        pv::Bus master, slave;
        bindSides(master, slave, impl);
        master.connectBehaviours(slave, c.mask);
        EXPECT_EQ(reachable(master, slave), c.reached) << std::hex << c.mask;
    }
}

TEST(Bus, DoReadAccessReachesTheBoundImplementation)
{
    bustest::FakeMemorySlave memory;
    pv::Bus master;
    master.connect(memory.port);
    ReadChannel* channel = new ReadChannel();
    channel->prepareForReuse(pv::TransactionAttributes(), nullptr);
    uint8_t data[4] = {};
    pv::AccessBuffer buffer;
    buffer.data = data;
    buffer.accessSize = 2;
    {
        // The request works on the channel pointer it is given, so the inner scope ends the
        // request before the channel is released.
        pv::DownstreamRequest<pv::AccessRead> request(0x1234, &buffer, channel);
        EXPECT_EQ(master.doReadAccess(&request).status, 1u);
    }
    EXPECT_EQ(memory.reads, 1);
    // The read at 0x1234 leaves the channel covering the 4 KB block around that address, 0x1000 to
    // 0x1FFF, not just the two bytes asked for.
    EXPECT_EQ(channel->upstreamRange(), Range(0x1000, 0x1FFF));
    channel->release();
}

TEST(ChannelRemap, ExamplesTable)
{
    // The first two ranges are the channel's state before remap, range and base are its arguments,
    // and told counts the observer calls. In the last row the downstream range meets 0x4800-0x5FFF
    // in 0x4800-0x4FFF, which starts 0x800 into the channel. Upstream therefore shrinks to
    // 0x10800-0x10FFF, and downstream becomes the same length from the new base,
    // 0x100000-0x1007FF. Without an overlap both ranges end up as Range(), and the observer is
    // still told.
    struct Case {
        Range upstream, downstream, range;
        uint64_t base;
        Range upstreamAfter, downstreamAfter;
        size_t told;
    } const cases[] = {
        {Range::whole(), Range::whole(), Range(0x40000000, 0x40000FFF), 0x0, Range(0x40000000, 0x40000FFF),
         Range(0x0, 0xFFF), 1},
        {Range(0x10000, 0x10FFF), Range(0x4000, 0x4FFF), Range(0x8000, 0x8FFF), 0x0, Range(), Range(), 1},
        {Range(), Range(0x4000, 0x4FFF), Range(0x4000, 0x4FFF), 0x0, Range(), Range(0x4000, 0x4FFF), 0},
        {Range(0x10000, 0x10FFF), Range(0x4000, 0x4FFF), Range(0x4800, 0x5FFF), 0x100000,
         Range(0x10800, 0x10FFF), Range(0x100000, 0x1007FF), 1},
    };
    for (const Case& c : cases) {
        Log log;
        Observer o("o", log);
        ReadChannel* channel = new ReadChannel();
        channel->setRanges(c.upstream, c.downstream);
        channel->addObserver(&o);
        channel->remap(c.range, c.base);
        EXPECT_EQ(channel->upstreamRange(), c.upstreamAfter) << std::hex << c.range.first;
        EXPECT_EQ(channel->downstreamRange(), c.downstreamAfter) << std::hex << c.range.first;
        // An assertion rather than an expectation, because remapped[0] is read next and must
        // exist.
        ASSERT_EQ(o.remapped.size(), c.told);
        if (c.told != 0) {
            // The observer is handed the ranges from before the remap, so it can tell which
            // addresses stopped being valid.
            EXPECT_EQ(o.remapped[0].upstream, c.upstream);
            EXPECT_EQ(o.remapped[0].downstream, c.downstream);
        }
        // The observer is a local of this loop pass, so it is taken off the channel before it goes
        // out of scope.
        channel->removeObserver(&o);
        channel->release();
    }
}

TEST(DownstreamRequest, RemapMovesTheAddressToo)
{
    ReadChannel* channel = new ReadChannel();
    channel->setRanges(Range::whole(), Range::whole());
    pv::AccessBuffer buffer;
    {
        pv::DownstreamRequest<pv::AccessRead> request(0x40000123, &buffer, channel);
        // The address moves by the same offset as the range: 0x40000123 lies 0x123 above the start
        // of the range, and the new base is 0, which leaves 0x123.
        request.remap(Range(0x40000000, 0x40000FFF), 0x0);
        EXPECT_EQ(request.address, 0x123u);
    }
    channel->release();
}

TEST(DownstreamRequest, HandleWithTable)
{
    // The channel's range decides whether handleWith keeps the handler. With a range, the new
    // handler takes the place of one pushed earlier, so the count stays at 1. Without a range the
    // stack ends empty, even if a handler was pushed before.
    struct Case {
        const char* name;
        bool ranged;
        bool pushedBefore;
        size_t stackAfter;
        bool topIsNew;
    } const cases[] = {
        {"open ranged", true, false, 1, true},
        {"pushed replaces the top", true, true, 1, true},
        {"without range keeps no handler", false, false, 0, false},
        {"pushed, without range", false, true, 0, false},
    };
    for (const Case& c : cases) {
        Log log;
        Handler old("old", log), handler("new", log);
        ReadChannel* channel = new ReadChannel();
        if (c.ranged)
            channel->setRanges(Range(0, 0xFFF), Range(0, 0xFFF));
        if (c.pushedBefore)
            channel->pushHandler(&old);
        pv::AccessBuffer buffer;
        {
            pv::DownstreamRequest<pv::AccessRead> request(0x10, &buffer, channel);
            // The handler runs exactly once in all four cases, whether or not it is kept, and the
            // one pushed earlier is not called.
            EXPECT_EQ(request.handleWith(&handler).status, 1u) << c.name;
            EXPECT_EQ(request.nextHandler, 1u) << c.name;
        }
        EXPECT_EQ(handler.calls, 1) << c.name;
        EXPECT_EQ(old.calls, 0) << c.name;
        EXPECT_EQ(channel->handlerCount(), c.stackAfter) << c.name;
        // handlerAt(0) is asked for only where a handler is left; otherwise the state must read
        // Open.
        if (c.topIsNew)
            EXPECT_EQ(channel->handlerAt(0), &handler) << c.name;
        else
            EXPECT_EQ(channel->handlerState(), ReadChannel::Open) << c.name;
        channel->release();
    }
}

TEST(DownstreamRequest, PassingOnToTheNextHandler)
{
    Log log;
    Handler a("a", log), b("b", log);
    ReadChannel* channel = new ReadChannel();
    channel->setRanges(Range(0, 0xFFF), Range(0, 0xFFF));
    channel->appendHandler(&a);
    channel->pushHandler(&b);
    a.onHandle = [](pv::DownstreamRequest<pv::AccessRead>& request) { request.passOn(); };
    pv::AccessBuffer buffer;
    {
        pv::DownstreamRequest<pv::AccessRead> request(0x10, &buffer, channel);
        channel->handleRequest(request, false);
        // nextHandler counts the handlers the request has moved past. After passOn both have had
        // it, hence 2, where a single handleWith leaves 1.
        EXPECT_EQ(request.nextHandler, 2u);
    }
    EXPECT_EQ(a.calls, 1);
    EXPECT_EQ(b.calls, 1);
    channel->release();
}

// Both request paths translate the operation code through the channel's
// table while the head handler runs.
TEST(TypeTranslation, EntriesTable)
{
    // The low six bits of an entry are the code the handler sees, and the top two decide whether
    // bits 3 and 2 of the flags survive. For 0x45 the low bits give 5 and the top bits are 01, so
    // bit 3 is cleared and bit 2 kept: 0xFF becomes 0xF7.
    struct Case {
        uint8_t entry;
        int32_t seen;
        uint8_t flagsAfter;
    } const cases[] = {
        {0x00, 0, 0xF3},
        {0xC7, 7, 0xFF},
        {0x45, 5, 0xF7},
        {0x8B, 11, 0xFB},
    };
    const int32_t code = 3;
    for (bool viaHandleWith : {false, true}) {
        for (const Case& c : cases) {
            Log log;
            Handler h("h", log);
            uint8_t table[pv::typeTableSize];
            // The filler gives code 0 with both flag bits kept, which matches no row, so reading a
            // slot other than table[code] fails the test.
            std::memset(table, 0xC0, sizeof table);
            table[code] = c.entry;
            ReadChannel* channel = new ReadChannel();
            channel->setRanges(Range(0, 0xFFF), Range(0, 0xFFF));
            channel->setTypeTranslation(table);
            pv::AccessBuffer buffer;
            buffer.setOperationCode(code);
            buffer.flags = 0xFF;
            {
                pv::DownstreamRequest<pv::AccessRead> request(0x10, &buffer, channel);
                // handleWith brings its own handler, while handleRequest needs one on the stack
                // first. Both must translate in the same way.
                if (viaHandleWith) {
                    request.handleWith(&h);
                } else {
                    channel->pushHandler(&h);
                    channel->handleRequest(request, false);
                }
            }
            EXPECT_EQ(h.lastCode, c.seen) << std::hex << int(c.entry) << viaHandleWith;
            // The translated code is seen by the handler only; afterwards the buffer holds the
            // caller's code again. The cleared flag bits, in contrast, stay cleared.
            EXPECT_EQ(buffer.operationCode(), code);
            EXPECT_EQ(buffer.flags, c.flagsAfter) << std::hex << int(c.entry) << viaHandleWith;
            channel->release();
        }
    }
}

TEST(TypeTranslation, TablesAsData)
{
    // MakeInvalid becomes CleanInvalid; everything else passes.
    EXPECT_EQ(pv::typeTablePassThrough[8], 0xC7);
    // 0xD2 is 0xC0 plus 18: the code maps to itself and both flag bits are kept.
    EXPECT_EQ(pv::typeTablePassThrough[18], 0xD2);
    EXPECT_EQ(pv::typeTableReadOnce[3], 0x01);
    EXPECT_EQ(pv::typeTableReadOnce[16], 0x0C);
    EXPECT_EQ(pv::typeTableNoSnoop[13], 0x0B);
    EXPECT_EQ(pv::typeTableNoSnoopNoMaintenance[7], 0x15);
    ReadChannel* channel = new ReadChannel();
    channel->setNoSnoopTypeTranslation(true);
    EXPECT_EQ(channel->typeTranslation(), pv::typeTableNoSnoopNoMaintenance);
    // Passing false does not switch translation off; it selects the other no-snoop table.
    channel->setNoSnoopTypeTranslation(false);
    EXPECT_EQ(channel->typeTranslation(), pv::typeTableNoSnoop);
    channel->release();
}

TEST(TypeTranslation, ACodeOutsideTheTablePassesUntranslated)
{
    Log log;
    Handler h("h", log);
    ReadChannel* channel = new ReadChannel();
    channel->setRanges(Range(0, 0xFFF), Range(0, 0xFFF));
    channel->setTypeTranslation(pv::typeTableNoSnoop);
    channel->pushHandler(&h);
    pv::AccessBuffer buffer;
    // An entry has six bits for a code, so 64 is the first value that cannot be expressed in one.
    // The flags hold just the two bits an entry could clear, which makes a stray translation
    // visible.
    buffer.setOperationCode(64);
    buffer.flags = 0x0C;
    {
        pv::DownstreamRequest<pv::AccessRead> request(0x10, &buffer, channel);
        channel->handleRequest(request, false);
    }
    EXPECT_EQ(h.lastCode, 64);
    EXPECT_EQ(buffer.flags, 0x0C);
    channel->release();
}

} // namespace
