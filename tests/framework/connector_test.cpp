// Binding and call dispatch of a single connector: call-target choice,
// loops, defaults, index interceptors, call ids and the undefined answer.

#include "connector_test_support.h"

#include "framework/directed_connector_n.h"
#include "framework/master_connector.h"
#include "framework/peer_connector.h"
#include "framework/slave_connector.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <stdexcept>
#include <tuple>
#include <vector>

namespace {

using conntest::Recorder;

typedef ke::SlaveConnector<int (*)(int)> IntSlave;
typedef ke::SlaveConnector<void (*)(int)> VoidSlave;

TEST(ConnectorDispatch, OneBindingBecomesTheCallTarget)
{
    std::vector<std::string> log;
    Recorder impl(&log, "a", 10);
    IntSlave c;
    EXPECT_TRUE(c.isUnbound());
    c.bind<&Recorder::twice>(&impl);
    // Binding changes the list and marks the target stale; the new target is chosen by the next
    // call.
    EXPECT_TRUE(c.isCallTargetStale());
    EXPECT_FALSE(c.isUnbound());

    // 10 + 2 * 3 = 16; the call below gives 10 + 2 * 4 = 18 through the same target.
    EXPECT_EQ(c(3), 16);
    // Straight to the implementation: no dispatcher in between.
    EXPECT_EQ(c.getCallTarget().object, &impl);
    EXPECT_EQ(c.getCallTarget(), c.getOwnBindings().normalCalls.front());
    // A lone normal binding is called directly, and no ids are handed out for it.
    EXPECT_FALSE(c.areCallIdsInUse());
    EXPECT_EQ(c(4), 18);
    EXPECT_EQ(log, (std::vector<std::string>{"a:3", "a:4"}));
}

TEST(ConnectorDispatch, SeveralBindingsRunInOrderAndTheLastResultCounts)
{
    std::vector<std::string> log;
    // The two differ in their number, 1 and 0, so the result shows whose answer came back: false
    // is the second one's, not a combination of both.
    Recorder first(&log, "a", 1), second(&log, "b", 0);
    ke::SlaveConnector<bool (*)()> c;
    c.bind<&Recorder::flag>(&first);
    c.bind<&Recorder::flag>(&second);
    EXPECT_FALSE(c());
    // With several bindings the connector is its own target, stored as a pointer to its typed
    // base. Casting to that base before void* matters, as the address may differ from that of c.
    EXPECT_EQ(c.getCallTarget().object, static_cast<void*>(static_cast<ke::ConcreteConnectorBase0<bool>*>(&c)));
    // The flag is set only while the loop runs and is cleared when it ends normally.
    EXPECT_FALSE(c.isInCall());
    EXPECT_EQ(log, (std::vector<std::string>{"a:flag", "b:flag"}));

    // The same binding twice is two entries, and runs twice.
    log.clear();
    VoidSlave v;
    v.bind<&Recorder::onInt>(&first);
    v.bind<&Recorder::onInt>(&first);
    v.bind<&Recorder::onInt>(&second);
    v(7);
    EXPECT_EQ(log, (std::vector<std::string>{"a:7", "a:7", "b:7"}));
}

TEST(ConnectorDispatch, DefaultBindingsRunOnlyWhileNothingIsActive)
{
    std::vector<std::string> log;
    Recorder fallback(&log, "default", 100), other(&log, "default2", 200), real(&log, "real", 0);
    IntSlave c;
    c.bindDefault<&Recorder::twice>(&fallback);
    EXPECT_FALSE(c.isUnbound());
    // 100 + 2 * 1 = 102, from the only default.
    EXPECT_EQ(c(1), 102);
    EXPECT_EQ(c.getCallTarget().object, &fallback); // one default: called directly

    c.bindDefault<&Recorder::twice>(&other);
    // 200 + 2 * 2 = 204; the first default ran too, but its 104 was overwritten.
    EXPECT_EQ(c(2), 204); // both defaults, the second one answers

    // One active binding is enough to silence both defaults, so the log gains a single line for
    // the call with 3.
    c.bind<&Recorder::twice>(&real);
    EXPECT_EQ(c(3), 6);
    EXPECT_EQ(log, (std::vector<std::string>{"default:1", "default:2", "default2:2", "real:3"}));
}

TEST(ConnectorDispatch, NestedCallFromADefaultClearsTheInCallFlag)
{
    // Samples the in-call flag on entry and on exit of each call, with a nested call through the
    // same connector in between.
    struct Reentrant {
        ke::SlaveConnector<void (*)(int)>* connector = nullptr;
        std::vector<bool> flags;
        void call(int depth)
        {
            flags.push_back(connector->isInCall());
            // The depth ends the recursion: the call with 1 makes one nested call with 0, which
            // makes none.
            if (depth > 0)
                (*connector)(depth - 1);
            flags.push_back(connector->isInCall());
        }
        void after(int) { flags.push_back(connector->isInCall()); }
    } impl;
    VoidSlave c;
    impl.connector = &c;
    // Two defaults are needed here. A single one would become the call target itself, and the loop
    // that handles the flag would not run.
    c.bindDefault<&Reentrant::call>(&impl);
    c.bindDefault<&Reentrant::after>(&impl);
    // The outer entry gives true. The inner call then adds entry, exit and after, all true, and
    // clears the flag, so the outer exit and the outer after give false.
    c(1);
    // The inner call runs both defaults and clears the flag before the outer
    // loop goes on: the rest of the outer call sees it cleared.
    EXPECT_EQ(impl.flags, (std::vector<bool>{true, true, true, true, false, false}));
    EXPECT_FALSE(c.isInCall());
}

TEST(ConnectorDispatch, ExceptionLeavesTheLoopAndTheInCallFlagSet)
{
    struct Thrower {
        int calls = 0;
        void fail(int) { ++calls; throw std::runtime_error("boom"); }
    } impl;
    VoidSlave c;
    // Bound twice so that the call goes through the connector's loop and not straight to the
    // member.
    c.bind<&Thrower::fail>(&impl);
    c.bind<&Thrower::fail>(&impl);
    EXPECT_THROW(c(1), std::runtime_error);
    // The exception leaves the loop at the first entry: the second is not run, and neither is the
    // step that clears the flag.
    EXPECT_EQ(impl.calls, 1);
    EXPECT_TRUE(c.isInCall());
}

TEST(ConnectorDispatch, UnboundCallReportsAndAnswersZero)
{
    // One connector per kind of return type, as each must produce its own zero answer: a null
    // pointer, 0.0, false or 0.
    ke::SlaveConnector<std::string (*)(const std::string&)> text;
    ke::SlaveConnector<const char* (*)()> pointer;
    ke::SlaveConnector<double (*)()> real;
    ke::SlaveConnector<bool (*)()> flag;
    IntSlave number;
    VoidSlave nothing;

    testing::internal::CaptureStderr();
    testing::internal::CaptureStdout();
    EXPECT_EQ(text("x"), "");
    EXPECT_EQ(pointer(), nullptr);
    EXPECT_EQ(real(), 0.0);
    EXPECT_FALSE(flag());
    EXPECT_EQ(number(5), 0);
    nothing(1);
    nothing(2); // stays the undefined answer: reported again
    std::string err = testing::internal::GetCapturedStderr();
    std::string out = testing::internal::GetCapturedStdout();

    std::string line = "*** Call to undefined behaviour:\n";
    std::string expected;
    // Seven reports: one each from text, pointer, real, flag and number, and two from nothing.
    for (int i = 0; i < 7; ++i)
        expected += line;
    EXPECT_EQ(err, expected);
    // One dump per call; the dumps are checked exactly elsewhere.
    std::size_t dumps = 0;
    // Each search restarts one character past the last hit, so a dump is counted once and the loop
    // ends at npos.
    for (std::size_t at = out.find("SlaveConnector:  (unused connector)("); at != std::string::npos;
         at = out.find("SlaveConnector:  (unused connector)(", at + 1))
        ++dumps;
    EXPECT_EQ(dumps, 7u);
}

TEST(ConnectorDispatch, BindingAfterACallIsReachedByTheNextCall)
{
    Recorder impl(nullptr, "a", 1);
    IntSlave c;
    testing::internal::CaptureStderr();
    testing::internal::CaptureStdout();
    EXPECT_EQ(c(1), 0);
    testing::internal::GetCapturedStdout();
    EXPECT_FALSE(testing::internal::GetCapturedStderr().empty());

    // The connector has already settled on the undefined answer, so this bind must mark that
    // choice stale for the next call to reach impl.
    c.bind<&Recorder::twice>(&impl);
    EXPECT_TRUE(c.isCallTargetStale());
    testing::internal::CaptureStderr();
    // 1 + 2 * 1 = 3, with stderr empty: the undefined answer is gone entirely.
    EXPECT_EQ(c(1), 3);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

struct Adder {
    int value = 5;
    // A static function without a hidden this; the bound object arrives as the first argument and
    // the call's own arguments follow.
    static int add(Adder* self, int x) { return self->value + x; }
};

TEST(ConnectorDispatch, FreeFunctionTakingTheObjectFirstCanBeBound)
{
    Adder impl;
    IntSlave c;
    // The same bind takes this function pointer as it takes a member pointer; the call below gives
    // 5 + 2 = 7.
    c.bind<&Adder::add>(&impl);
    EXPECT_EQ(c(2), 7);
}

TEST(ConnectorIndexInterceptor, EachElementReceivesItsOwnIndex)
{
    std::vector<std::string> log;
    Recorder impl(&log, "arr");
    VoidSlave elements[3];
    for (int i = 0; i < 3; ++i)
        elements[i].bindWithIndex<&Recorder::indexed>(i, &impl);
    // Called out of order and with element 1 left out, so the logged index can only come from the
    // binding, not from the order of calls.
    elements[2](7);
    elements[0](8);
    EXPECT_EQ(log, (std::vector<std::string>{"arr:2/7", "arr:0/8"}));
    // The record is made when binding; this element was never called.
    EXPECT_EQ(elements[1].getInterceptorCount(), 1u);
}

TEST(ConnectorIndexInterceptor, RemovingUnbindsAndUnknownRecordsChangeNothing)
{
    std::vector<std::string> log;
    Recorder impl(&log, "arr"), other(&log, "other");
    VoidSlave c;
    c.bindWithIndex<&Recorder::indexed>(4, &impl);
    // Settles the call target first. The check below that it is not stale then shows that removing
    // an unknown record does not even notify the connector.
    c(1);

    // Different index, object or member: not the record that was added.
    c.unbindWithIndex<&Recorder::indexed>(5, &impl);
    c.unbindWithIndex<&Recorder::indexed>(4, &other);
    // Index and object match, but the null function does not, so the record stays.
    c.removeInterceptor(ke::IndexInterceptor(4, &impl, nullptr));
    EXPECT_EQ(c.getInterceptorCount(), 1u);
    EXPECT_FALSE(c.isCallTargetStale());
    c(2);

    // Index, object and member all match now, and the record goes together with the binding that
    // points at it.
    c.unbindWithIndex<&Recorder::indexed>(4, &impl);
    EXPECT_EQ(c.getInterceptorCount(), 0u);
    EXPECT_TRUE(c.getOwnBindings().normalCalls.empty());
    EXPECT_TRUE(c.isUnbound());
    EXPECT_EQ(log, (std::vector<std::string>{"arr:4/1", "arr:4/2"}));
}

// A function word with a chosen bit pattern; never called.
ke::GenericFunction functionWord(uintptr_t bits)
{
    return reinterpret_cast<ke::GenericFunction>(bits);
}

// Sorted containers of bindings and of index records: the object decides
// first, then the function word by its stored bytes (little-endian here, so
// 0x100 comes before 0x001), and for records the index last.
TEST(ConnectorIndexInterceptor, RecordsAndBindingsSortByObjectFunctionBytesThenIndex)
{
    // Two elements of one array, so that the order of their addresses is defined: low comes before
    // high.
    int targets[2];
    void* const low = &targets[0];
    void* const high = &targets[1];
    // In memory 0x001 begins with byte 01 and 0x100 with byte 00, so f256 sorts before f1 although
    // its value is larger.
    const ke::GenericFunction f1 = functionWord(0x001), f256 = functionWord(0x100);

    struct CallCase {
        const char* what;
        ke::BehaviourCall a, b;
        // Both directions are stated, since two equal entries must give false each way.
        bool aBeforeB, bBeforeA;
    };
    const CallCase calls[] = {
        {"the object decides first", {low, f1}, {high, f256}, true, false},
        {"then the function's first byte", {low, f256}, {low, f1}, true, false},
        {"the same binding", {high, f1}, {high, f1}, false, false},
    };
    for (const CallCase& c : calls) {
        EXPECT_EQ(c.aBeforeB, c.a < c.b) << c.what;
        EXPECT_EQ(c.bBeforeA, c.b < c.a) << c.what;
    }

    struct RecordCase {
        const char* what;
        ke::IndexInterceptor a, b;
        bool aBeforeB, bBeforeA;
    };
    // The indexes in the first two rows run against the expected order (9 before 0), so comparing
    // the index too early would fail. In the fourth row -1 read as unsigned is the largest value
    // and comes after 7.
    const RecordCase records[] = {
        {"the object before the index", {9, low, f1}, {0, high, f1}, true, false},
        {"the function's bytes before the index", {9, low, f256}, {0, low, f1}, true, false},
        {"then the index", {1, high, f256}, {2, high, f256}, true, false},
        {"the index as an unsigned word", {7, low, f1}, {-1, low, f1}, true, false},
        {"the same record", {3, low, f1}, {3, low, f1}, false, false},
    };
    for (const RecordCase& c : records) {
        EXPECT_EQ(c.aBeforeB, c.a < c.b) << c.what;
        EXPECT_EQ(c.bBeforeA, c.b < c.a) << c.what;
    }

    // Neither before the other exactly when equal, so a set finds what
    // removeInterceptor would, and one binding's records lie together.
    std::vector<ke::IndexInterceptor> all;
    for (void* object : {high, low})
        for (ke::GenericFunction f : {f1, f256})
            for (int index : {1, 0})
                all.emplace_back(index, object, f);
    // Compares all 64 pairs, each record with itself included.
    for (const ke::IndexInterceptor& a : all)
        for (const ke::IndexInterceptor& b : all)
            EXPECT_EQ(a == b, !(a < b) && !(b < a));
    // A set drops entries that the ordering cannot tell apart, so finding all eight below also
    // proves them distinct.
    const std::set<ke::IndexInterceptor> sorted(all.begin(), all.end());
    std::vector<std::tuple<void*, ke::GenericFunction, int>> order;
    for (const ke::IndexInterceptor& r : sorted)
        order.emplace_back(r.getObject(), r.getCall().function, r.getIndex());
    EXPECT_EQ(order, (std::vector<std::tuple<void*, ke::GenericFunction, int>>{{low, f256, 0},
                                                                              {low, f256, 1},
                                                                              {low, f1, 0},
                                                                              {low, f1, 1},
                                                                              {high, f256, 0},
                                                                              {high, f256, 1},
                                                                              {high, f1, 0},
                                                                              {high, f1, 1}}));
}

// A call-id binding records the id it was given.
struct IdRecorder {
    std::vector<std::uint64_t> sequences;
    std::vector<const void*> origins;
    // Optional: while it is null, only the ids are recorded.
    std::vector<std::string>* log = nullptr;
    static int seen(void* object, const ke::CallId* id, int x)
    {
        IdRecorder* self = static_cast<IdRecorder*>(object);
        self->sequences.push_back(id->sequence);
        self->origins.push_back(id->origin);
        if (self->log != nullptr)
            self->log->push_back("id:" + std::to_string(x));
        // A value the normal bindings in these tests do not return, so a result of -1 shows that
        // this binding answered.
        return -1;
    }
};

TEST(ConnectorCallIds, CallIdBindingsRunFirstWithAFreshIdPerCall)
{
    std::vector<std::string> log;
    Recorder impl(&log, "normal", 0);
    IdRecorder ids;
    ids.log = &log;
    IntSlave c;
    // Bound before the forwarding call, yet it runs after it: the order between the two sorts is
    // fixed and does not follow the order of adding.
    c.bind<&Recorder::twice>(&impl);
    c.addForwardingCall(ke::BehaviourCall::make(&ids, &IdRecorder::seen));

    // The normal binding runs last, so its 0 + 2 * 5 = 10 replaces the -1 from the call-id
    // binding.
    EXPECT_EQ(c(5), 10);
    EXPECT_TRUE(c.areCallIdsInUse());
    EXPECT_EQ(c(6), 12);
    EXPECT_EQ(log, (std::vector<std::string>{"id:5", "normal:5", "id:6", "normal:6"}));
    // Each call gets the next number, starting at 1.
    EXPECT_EQ(ids.sequences, (std::vector<std::uint64_t>{1, 2}));
    const void* base = static_cast<ke::ConnectorBase*>(&c);
    EXPECT_EQ(ids.origins, (std::vector<const void*>{base, base}));

    // Back to a single binding: the current id follows the next one less one.
    c.removeForwardingCall(ke::BehaviourCall::make(&ids, &IdRecorder::seen));
    // The removal above matched by object and function, as the entry was built afresh. What
    // remains is one normal binding, called directly without ids.
    EXPECT_EQ(c(1), 2);
    EXPECT_FALSE(c.areCallIdsInUse());
    EXPECT_EQ(c.getCurrentCallId().sequence + 1, c.getNextCallId().sequence);
}

TEST(ConnectorCallIds, OnlyCallIdBindingsAnswerTheLastOne)
{
    IdRecorder ids;
    IntSlave c;
    c.addForwardingCall(ke::BehaviourCall::make(&ids, &IdRecorder::seen));
    // No normal binding follows, so the -1 stands as the answer.
    EXPECT_EQ(c(1), -1);
    // Removing an absent call still notifies (and changes nothing else).
    c.removeForwardingCall(ke::BehaviourCall::make(&c, &IdRecorder::seen));
    EXPECT_TRUE(c.isCallTargetStale());
    // The refresh after that notification finds the same single entry, so the answer is unchanged
    // and ids now holds two calls.
    EXPECT_EQ(c(2), -1);
    EXPECT_EQ(ids.sequences.size(), 2u);
}

TEST(ConnectorCallIds, ChainWithoutInterceptorForwardsNothing)
{
    Recorder impl(nullptr, "a", 1);
    IntSlave c;
    c.bind<&Recorder::twice>(&impl);
    // Adds one call-id entry to the connector's own bindings. With no interceptor set it passes
    // nothing on, and the normal binding still answers 1 + 2 * 2 = 5.
    c.chain();
    EXPECT_EQ(c.getOwnBindings().callIdCalls.size(), 1u);
    EXPECT_EQ(c(2), 5);
    // The chain entry is a call-id entry, so ids are handed out even though nobody receives them.
    EXPECT_TRUE(c.areCallIdsInUse());
    c.unchain();
    EXPECT_TRUE(c.getOwnBindings().callIdCalls.empty());
    EXPECT_EQ(c(2), 5);
    // With the chain entry gone, the one normal binding is the direct target again.
    EXPECT_EQ(c.getCallTarget().object, &impl);
}

TEST(ConnectorClone, ClonesAreFreshConnectorsOfTheSameClass)
{
    Recorder impl;
    VoidSlave slave;
    slave.bind<&Recorder::onInt>(&impl);
    slave.setLocal(true);
    std::unique_ptr<ke::ConnectorBase> slaveCopy(slave.clone());
    EXPECT_EQ(typeid(*slaveCopy), typeid(VoidSlave));
    // The original was set local, but a SlaveConnector clone starts out as not local.
    EXPECT_FALSE(slaveCopy->asDirectedConnector()->isLocal());
    EXPECT_TRUE(slaveCopy->getOwnBindings().empty());
    EXPECT_EQ(slaveCopy->getName(), "(unused connector)");

    ke::DirectedConnector1<int, void> bare(ke::DirectedConnectorBase::SlaveKind);
    bare.setLocal(true);
    std::unique_ptr<ke::ConnectorBase> bareCopy(bare.clone());
    EXPECT_EQ(typeid(*bareCopy), typeid(bare));
    // The plain template, by contrast, passes both its local flag and its kind on to the clone.
    EXPECT_TRUE(bareCopy->asDirectedConnector()->isLocal());
    EXPECT_EQ(bareCopy->asDirectedConnector()->getKind(), ke::DirectedConnectorBase::SlaveKind);

    ke::PeerConnector<void (*)(int)> peer, partner;
    peer.connectTo(partner);
    peer.isUnbound(); // forms the group
    // Makes sure that the original really is in a group; otherwise an ungrouped clone would prove
    // nothing.
    ASSERT_TRUE(peer.isGrouped());
    std::unique_ptr<ke::ConnectorBase> peerCopy(peer.clone());
    std::unique_ptr<ke::ConnectorBase> copyOfCopy(peerCopy->clone());
    EXPECT_EQ(typeid(*copyOfCopy), typeid(peer));
    EXPECT_FALSE(peerCopy->asPeerConnector()->isGrouped());
    EXPECT_TRUE(peerCopy->asPeerConnector()->getPeers().empty());

    // A clone answers its first call with the undefined default.
    testing::internal::CaptureStderr();
    testing::internal::CaptureStdout();
    (*dynamic_cast<VoidSlave*>(slaveCopy.get()))(1);
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "*** Call to undefined behaviour:\n");
}

} // namespace

namespace {

struct Wide {
    std::string seen;
    std::string five(int a, char b, const std::string& c, double d, unsigned long long e)
    {
        // Joins all five arguments, so a lost or swapped one changes the text. The double is cut
        // to an int first, because to_string would write 2.0 as "2.000000".
        seen = std::to_string(a) + b + c + std::to_string(static_cast<int>(d)) + std::to_string(e);
        return seen;
    }
    // The indexed form receives the index ahead of the call's own arguments and writes it in front
    // with a colon.
    std::string fiveAt(int index, int a, char b, const std::string& c, double d, unsigned long long e)
    {
        return std::to_string(index) + ":" + five(a, b, c, d, e);
    }
};

TEST(ConnectorDispatch, FiveArgumentsReachTheImplementationThroughAConnection)
{
    typedef ke::SlaveConnector<std::string (*)(int, char, const std::string&, double, unsigned long long)> Five;
    Wide impl;
    Five caller, implementer, element;
    implementer.bind<&Wide::five>(&impl);
    // Later lines call through this connection, so the test stops here if it cannot be made.
    ASSERT_TRUE(caller.connectTo(implementer));
    // The parts are 1, x, y, 2 and 3, joined as "1xy23".
    EXPECT_EQ(caller(1, 'x', "y", 2.0, 3), "1xy23");
    element.bindWithIndex<&Wide::fiveAt>(9, &impl);
    // Index 9 comes from the binding and the remaining five from the call: "9:" followed by
    // "4ab56".
    EXPECT_EQ(element(4, 'a', "b", 5.0, 6), "9:4ab56");
    // The base takes the argument types first and the return type last. A call through it still
    // follows the connection to impl.
    ke::ConcreteConnectorBase5<int, char, const std::string&, double, unsigned long long, std::string>& base = caller;
    EXPECT_EQ(base(7, 'z', "", 8.0, 9), "7z89");
}

} // namespace
