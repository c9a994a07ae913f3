// Random and mutated requests to the functions of every add-on of the test
// component: members dropped or retyped, extreme numbers, long arrays, cut
// messages and flipped words. Every
// request is answered exactly once and no delegate is handed more than the
// add-on's bounds allow.
#include "addon_test_component.h"
#include "tests/host/scratch_path.h"

#include "nerio/addons/nerio_instance_breakpoint.h"
#include "nerio/addons/nerio_instance_disassembler.h"
#include "nerio/records/breakpoint_info.h"
#include "nerio/addons/nerio_instance_image.h"
#include "nerio/addons/nerio_instance_image_callback.h"
#include "nerio/addons/nerio_instance_semihosting.h"
#include "nerio/addons/nerio_instance_table.h"
#include "nerio/events/event_source_entry.h"
#include "nerio/events/nerio_event_emitter.h"
#include "nerio/events/nerio_instance_event.h"
#include "nerio/instance/nerio_interface.h"
#include "nerio/records/disassembly_line.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <random>
#include <unistd.h>

using namespace nerio::r0main;
using namespace nerio::r0main::addon_test;

namespace {

// How many requests to send. atoi gives 0 for text that is no number, so an unset variable, "abc",
// "0" and "-5" all end in the default of 3000.
int iterations()
{
    const char* text = std::getenv("VELMORA_FUZZ_ITERATIONS");
    const int value = text ? std::atoi(text) : 0;
    return value > 0 ? value : 3000;
}

using Params = std::vector<std::pair<std::string, NerioValue>>;

NerioValue u64(uint64_t v)
{
    NerioValue value;
    value.setU64(v);
    return value;
}
NerioValue text(const std::string& s)
{
    NerioValue value;
    value.setString(s);
    return value;
}
NerioValue words(const std::vector<uint64_t>& w)
{
    NerioValue value;
    // The range is given as two pointers, so an empty vector makes an empty array and needs no
    // case of its own.
    value.setU64Array(w.data(), w.data() + w.size());
    return value;
}
NerioValue bytes(size_t n)
{
    NerioValue value;
    value.setByteArray(std::vector<uint8_t>(n, 0x5A));
    return value;
}
// An object or array as the writer encodes it.
template <class Write>
NerioValue encoded(Write write)
{
    // The callback gets a fresh writer and must leave one complete object or array in it, since
    // everything from data() to size() becomes the value.
    NerioU64JsonWriter writer;
    write(writer);
    NerioValue value;
    value.setU64JsonDataForObjectOrArray(writer.data(), writer.size());
    return value;
}
NerioValue flag(bool b)
{
    NerioValue value;
    value.setBool(b);
    return value;
}

// One well-formed request to start from. The loop copies params before it mutates them, so a seed
// stays as written for the whole run, and the same method may appear in several seeds with
// different members.
struct Seed {
    const char* method;
    bool toClient; // image_loadDataRead is served by the client
    Params params;
};

// Counts the responses to the fuzzed request, which nobody waits for, and
// forwards every other message (the answers of nested calls).
class CountingTarget : public NerioInterface {
public:
    // Stands in front of the decoder's real response target for one request. The caller must put
    // the old target back before this object goes out of scope, as the decoder is given its
    // address.
    CountingTarget(NerioInterface* next, uint64_t requestId) : next(next), requestId(requestId) {}
    void nerioHandleMessage(const uint64_t* message) override
    {
        // The top byte of word 0 holds the message type and word 1 of a response the request id.
        // Both must match: a response to another id, or a request that happens to carry the same
        // number there, goes on to next, since a nested call would otherwise miss its answer.
        if ((message[0] & 0xFF00000000000000ull) == kU64JsonResponseType && message[1] == requestId)
            ++answers;
        else
            next->nerioHandleMessage(message);
    }
    int answers = 0;

private:
    NerioInterface* next;
    uint64_t requestId;
};

// Delegates that touch the last word or byte they may read.
struct Checker {
    // The total is in bytes and the data in 64-bit words, so the last word is found by rounding
    // up: byteWidth 1 and count 9 give (9 + 7) / 8 - 1 = 1, the second word. The product must be
    // at least 1, because 0 would wrap the index round.
    NerioErrorCode write(const MemorySpaceInfo&, uint64_t, uint64_t byteWidth, uint64_t count,
                         const MemoryAttributes&, const uint64_t* data, std::vector<uint64_t>&)
    {
        EXPECT_LE(byteWidth * count, NerioInstanceMemory::kMaxAccessBytes);
        // Reading the last word is the real check: if the add-on passed on fewer words than count
        // promises, a memory checker can see the read go past the end.
        sink += data[(byteWidth * count + 7) / 8 - 1];
        return E_ok;
    }
    NerioErrorCode read(const MemorySpaceInfo&, uint64_t, uint64_t byteWidth, uint64_t count,
                        const MemoryAttributes&, MemoryReadResult& result)
    {
        EXPECT_LE(byteWidth * count, NerioInstanceMemory::kMaxAccessBytes);
        // One word of value 1 per element, but at most 64, whatever byteWidth is. A large count
        // thus costs little here, and the add-on gets back an amount of data that need not fit
        // what it asked for.
        result.data.assign(count < 64 ? static_cast<size_t>(count) : 64, 1);
        return E_ok;
    }
    NerioErrorCode writeResource(const ResourceInfo& info, const ResourceWriteValue& value)
    {
        // Numeric data and strings come through separate pointers, either of which may be null.
        // The last word is read only where the resource has words, as wordCount() - 1 would wrap
        // for 0.
        if (value.data != nullptr && info.wordCount() > 0)
            sink += value.data[info.wordCount() - 1];
        if (value.str != nullptr)
            sink += value.str[0];
        return E_ok;
    }
    NerioErrorCode disassemble(uint64_t, const std::string&, const MemoryReadResult& memory, uint64_t count, uint64_t,
                               std::vector<DisassemblyLine>& lines)
    {
        // Goes through every word of the memory it is handed but returns a single empty line, even
        // if count asks for more, so the add-on also meets a result shorter than the request.
        EXPECT_LE(count, NerioInstanceDisassembler::kMaxCount);
        for (uint64_t w : memory.data)
            sink += w;
        lines.resize(1);
        return E_ok;
    }
    NerioErrorCode setBreakpoint(BreakpointInfo& b)
    {
        sink += b.bptId + b.conditions.size();
        return E_ok;
    }
    NerioErrorCode deleteBreakpoint(const BreakpointInfo& b)
    {
        sink += b.bptId;
        // Ids whose low two bits are both set, such as 3, 7 and 11, are refused. Deletion thus
        // takes its failing path as well as its good one within a run.
        return (b.bptId & 3) == 3 ? E_not_implemented : E_ok;
    }
    // Gathers what the delegates read so that the reads have a use. No check looks at the sum.
    uint64_t sink = 0;
};

// Source of all random choices of the run. The one generator is shared by mutate, anyValue and
// damage, so an added or dropped draw shifts everything that follows it.
class Mutator {
public:
    explicit Mutator(uint32_t seed) : random(seed) {}
    // Gives 0 to n - 1, both included. n must not be 0: n - 1 would wrap and the whole 32-bit
    // range would come back, far outside the array or vector the result indexes. Callers therefore
    // test for empty first.
    uint32_t below(uint32_t n) { return std::uniform_int_distribution<uint32_t>(0, n - 1)(random); }

    // Picks among nine kinds without regard to the member it is for, so a number may land where a
    // string, an array or an object is expected, and the other way round.
    NerioValue anyValue()
    {
        // Small values and values at the edges of 32 and 64 bits, so that sums and products such
        // as address + size or byteWidth * count can wrap if the add-on computes them carelessly.
        static const uint64_t numbers[] = {0, 1, 8, 0x100000, 1ull << 63, ~0ull, 0x80000000ull, 0xFFFFF};
        switch (below(9)) {
        case 0: return u64(numbers[below(8)]);
        case 1: {
            NerioValue v;
            // The - 1 keeps the value below zero: draws of 0 to 999 give -1 to -1000, so this kind
            // never looks like a plain unsigned number.
            v.setS64(-static_cast<int64_t>(below(1000)) - 1);
            return v;
        }
        case 2: return text(below(2) ? "Current" : "");
        // One time in three the array may be long, up to 4999 words, and otherwise it has 0 to 3.
        // All its words are the same number, so a list of ids made here is full of duplicates.
        case 3: return words(std::vector<uint64_t>(below(3) == 0 ? below(5000) : below(4), numbers[below(8)]));
        case 4: return bytes(below(3) == 0 ? below(5000) : below(8));
        case 5: return flag(below(2) == 0);
        case 6: {
            NerioValue v;
            v.setDouble(1.5);
            return v;
        }
        case 7: {
            std::map<std::string, NerioValue> object;
            // Key and value are drawn apart, so "secure" may come with a number and "asid" with a
            // bool: an object of the right shape whose member has the wrong type.
            object[below(2) ? "secure" : "asid"] = below(2) ? flag(true) : u64(1);
            return encoded([&](NerioU64JsonWriter& w) { w.writeObject(object); });
        }
        // A value on which no setter was called.
        default: return NerioValue();
        }
    }

    // Applies one to three steps to the members. Kind 3 does nothing, nor do kinds 0 and 1 once
    // params is empty, so a request can come through unchanged.
    void mutate(Params& params)
    {
        const uint32_t steps = 1 + below(3);
        for (uint32_t i = 0; i < steps; ++i) {
            const uint32_t kind = below(4);
            if (kind == 0 && !params.empty()) {
                params.erase(params.begin() + below(static_cast<uint32_t>(params.size())));
            } else if (kind == 1 && !params.empty()) {
                params[below(static_cast<uint32_t>(params.size()))].second = anyValue();
            } else if (kind == 2) {
                static const char* names[] = {"rscIds", "data", "count", "byteWidth", "attrib", "strings", "mode",
                                              "index", "records", "unit", "size", "enable"};
                // Appended without looking for the name, so a request may hold a member twice:
                // memory_read already has a "count" and can get a second one of another type. For
                // other methods the same name is one they do not know.
                params.emplace_back(names[below(sizeof(names) / sizeof(names[0]))], anyValue());
            }
        }
    }

    // Breaks the encoding itself, where mutate still leaves a well-formed message. Words 0 and 1
    // keep their place and the type bits stay, so that the message remains a request whose answer
    // can be matched.
    void damage(std::vector<uint64_t>& message)
    {
        // The low 48 bits of word 0 are the message's length in words, header included. With 3 or
        // fewer there is too little after the first two words to be worth damaging.
        const uint64_t length = message[0] & kU64JsonLow48Mask;
        if (length <= 3)
            return;
        if (below(2) == 0) {
            // Lands on 2 to length - 1, so the message always gets shorter: of 10 words, 2 to 9
            // remain. Only the length field changes, and inner strings or containers may now claim
            // to reach past the end.
            const uint64_t cut = 2 + below(static_cast<uint32_t>(length - 2));
            message[0] = (message[0] & ~kU64JsonLow48Mask) | cut;
        } else {
            // Flips a single bit in word 2 or later, which may hit the method name, a member's
            // type or length, or just a number.
            message[2 + below(static_cast<uint32_t>(length - 2))] ^= 1ull << below(64);
        }
    }

private:
    std::mt19937 random;
};

// Builds a component with many add-ons and a tool as its client, then sends seed after seed into
// the decoder of one of them. State is carried over: what one request sets up, such as a stream or
// a breakpoint, is there for the requests after it.
TEST(AddOnRequestFuzz, EveryRequestIsAnsweredOnce)
{
    NerioInProcessEnvironment env;
    TestComponent target(env);
    NerioInstance tool(&env, "tool", 0);
    NerioInstanceImage_Callback& callback = tool.getAddOns().getImageCallback();
    NerioInstanceDisassembler& disassembler = target.instance.getAddOns().getDisassembler();
    target.instance.getAddOns().getImage();
    disassembler.addDisassemblyMode("PV64", "");
    Checker checker;
    disassembler.disassemblyDelegate = DisassemblyDelegate::bind<Checker, &Checker::disassemble>(&checker);
    for (MemorySpaceEntry& space : target.instance.getAddOns().getMemory().getSpaces()) {
        // The checks on size and on the last word run only if the add-on lets a request through,
        // so each space gets both delegates.
        space.writeDelegate = MemoryWriteDelegate::bind<Checker, &Checker::write>(&checker);
        space.readDelegate = MemoryReadDelegate::bind<Checker, &Checker::read>(&checker);
    }
    NerioInstanceResource& resources = target.instance.getAddOns().getResource();
    // Walks the ids from 0 up to the first that has no resource. This counts on ids without gaps:
    // resources after a gap would keep the delegate they had.
    for (uint64_t rscId = 0; resources.getResourceInfo(rscId) != nullptr; ++rscId)
        resources.getResourceInfo(rscId)->writeDelegate =
            ResourceWriteDelegate::bind<Checker, &Checker::writeResource>(&checker);

    NerioInstanceAddOns& set = target.instance.getAddOns();
    set.breakpointSetDelegate = BreakpointSetDelegate::bind<Checker, &Checker::setBreakpoint>(&checker);
    set.breakpointDeleteDelegate = BreakpointDeleteDelegate::bind<Checker, &Checker::deleteBreakpoint>(&checker);
    // The first breakpoint_set seed gives this condition a value of 1 on a "code" breakpoint, so
    // the name and type here and in the seed must stay in step.
    set.getBreakpoint().addCondition("count", "NumberU64", "", {"code"});
    set.getBreakpoint().addCondition("name", "String", "", {});
    // The table_read seed starts at 98 and asks for two rows, 98 and 99, so it ends exactly on
    // this index. Change both together.
    set.getTable().addTableInfo("T").info.maxIndex = 99;
    // The results of these getters are not used. The calls are here for the add-ons themselves,
    // whose functions the step, debuggableState, perInstanceExecution and checkpoint seeds
    // address.
    set.getStep();
    set.getDebuggableState();
    set.getPerInstanceExecution();
    set.getCheckpoint();
    set.getSemihosting().enableExtensions();

    // A source of the tool that the component may stand proxy for.
    NerioEventEmitter toolEvents;
    tool.getAddOns().getEvent().addEventSource("TOOL_EVENTS", false).creator = toolEvents.getCreator();
    // The number of sources before the proxy is registered, which is the id the next one gets if
    // ids are handed out in order. It has to be read after the setup above and before the first
    // request, because the eventStream_create seed uses it as evSrcId.
    const uint64_t proxySource = target.instance.getAddOns().getEvent().getEventSourceCount();
    const auto proxyOptions = encoded([](NerioU64JsonWriter& w) { w.writeObject({{"depth", u64(1)}}); });
    const auto proxyAction = encoded([](NerioU64JsonWriter& w) {
        w.writeObject({{"action", text("eventStream_disable")}, {"esId", u64(0)}});
    });

    const std::string path = hosttest::scratchPath("fuzz_image");
    {
        // The inner block closes the stream, so all 3000 bytes are in the file before the loop
        // opens it or image_loadFile names it.
        std::ofstream out(path, std::ios::binary);
        out << std::string(3000, 'x');
    }
    // The order matters, as the first round sends these unchanged: the proxy source is registered
    // before a stream is made on it, the stream is enabled and used before it is destroyed, and
    // breakpoints are set before one is deleted. Put a new seed after those whose effects it
    // needs.
    const std::vector<Seed> seeds = {
        {"resource_getList", false, {{"group", text("Core")}, {"rscId", u64(1)}}},
        {"resource_getListOfResourceGroups", false, {}},
        {"resource_getResourceInfo", false, {{"name", text("R0")}, {"group", text("Core")}}},
        {"resource_read", false, {{"rscIds", words({0, 4, 5, 6})}}},
        {"resource_write", false, {{"data", words({1, 2, 3, 4})}, {"rscIds", words({0, 4, 6})},
                                   {"strings", encoded([](NerioU64JsonWriter& w) {
                                        w.writeStringArray({"s"});
                                    })}}},
        {"memory_getMemorySpaces", false, {}},
        {"memory_read", false, {{"spaceId", u64(0)}, {"address", u64(8)}, {"byteWidth", u64(4)}, {"count", u64(2)}}},
        {"memory_write", false, {{"spaceId", u64(1)}, {"address", u64(0x100000)}, {"byteWidth", u64(1)},
                                 {"count", u64(9)}, {"data", words({1, 2})}}},
        {"memory_translateAddress", false, {{"spaceId", u64(0)}, {"address", u64(0)}, {"outSpaceId", u64(1)}}},
        {"memory_getUsefulAddressTranslations", false, {}},
        {"memory_getSidebandInfo", false, {{"spaceId", u64(0)}, {"address", u64(3)}}},
        {"disassembler_getModes", false, {}},
        {"disassembler_getCurrentMode", false, {}},
        {"disassembler_getDisassembly", false, {{"spaceId", u64(0)}, {"address", u64(0)}, {"count", u64(4)},
                                                {"mode", text("PV64")}}},
        {"disassembler_disassembleOpcode", false, {{"address", u64(0)}, {"opcode", words({1})}, {"mode", text("PV64")}}},
        {"image_loadFile", false, {{"path", text(path)}, {"rawAddr", u64(0)}, {"rawSpaceId", u64(0)}}},
        {"image_loadData", false, {{"data", bytes(20)}, {"rawAddr", u64(0x10)}, {"rawSpaceId", u64(0)}}},
        {"image_loadDataPull", false, {{"tag", u64(0)}, {"rawAddr", u64(0)}, {"rawSpaceId", u64(0)}}},
        {"image_getMetaInfoList", false, {}},
        {"image_clearMetaInfoList", false, {}},
        {"breakpoint_set", false, {{"type", text("code")}, {"address", u64(0)}, {"spaceId", u64(0)}, {"size", u64(4)},
                                   {"conditions", encoded([](NerioU64JsonWriter& w) {
                                        w.writeObject({{"count", u64(1)}});
                                    })}}},
        {"breakpoint_set", false, {{"type", text("data")}, {"address", u64(8)}, {"spaceId", u64(1)},
                                   {"rwMode", text("w")}, {"dontStop", flag(true)},
                                   {"action", encoded([](NerioU64JsonWriter& w) {
                                        w.writeObject({{"action", text("eventStream_enable")},
                                                       {"esId", u64(0)}});
                                    })}}},
        {"breakpoint_set", false, {{"type", text("opcode")}, {"opcodeInfo", encoded([](NerioU64JsonWriter& w) {
                                        w.writeObject({{"pattern", u64(1)},
                                                       {"mask", u64(1)},
                                                       {"instructionSet", text("PV64")}});
                                    })},
                                   {"interceptionParams", encoded([](NerioU64JsonWriter& w) {
                                        w.writeObject({{"interception", flag(true)},
                                                       {"callback", u64(1)},
                                                       {"userData", u64(2)}});
                                    })}}},
        {"breakpoint_set", false, {{"type", text("register")}, {"rscId", u64(1)}, {"rwMode", text("rw")}}},
        {"breakpoint_delete", false, {{"bptId", u64(1)}}},
        {"breakpoint_getList", false, {{"bptId", u64(0)}}},
        {"breakpoint_getList", false, {}},
        {"breakpoint_getAdditionalConditions", false, {{"type", text("code")}}},
        // The registry callback that breakpoint_set subscribed, with random fields.
        {"ec_NerioInstance_NERIO_INSTANCE_REGISTRY_CHANGED", false,
         {{"esId", u64(0)}, {"fields", encoded([](NerioU64JsonWriter& w) {
               w.writeObject({{"EVENT", text("removed")}, {"INST_ID", u64(2)}});
           })},
          {"time", u64(0)}, {"sInstId", u64(0)}}},
        {"event_registerProxyEventSource", false, {{"name", text("TOOL_EVENTS")}, {"targetInstId", u64(tool.instanceId())}}},
        {"eventStream_create", false, {{"evSrcId", u64(proxySource)}, {"ecInstId", u64(tool.instanceId())},
                                       {"ecFunc", text("ec_TOOL")}, {"minEsId", u64(2)}}},
        {"eventStream_enable", false, {{"esId", u64(2)}}},
        {"eventStream_getCounter", false, {{"esId", u64(2)}}},
        {"eventStream_getState", false, {{"esId", u64(2)}}},
        {"eventStream_setOptions", false, {{"esId", u64(2)}, {"options", proxyOptions}}},
        {"eventStream_setTraceRanges", false, {{"esId", u64(2)}, {"ranges", words({0, 0xFF, ~0ull})},
                                               {"aspect", text(":pc")}}},
        {"eventStream_action", false, {{"esId", u64(2)}, {"action", proxyAction}}},
        {"eventStream_flush", false, {{"esId", u64(2)}}},
        {"eventStream_disable", false, {{"esId", u64(2)}}},
        {"eventStream_destroy", false, {{"esId", u64(2)}}},
        {"event_unregisterProxyEventSource", false, {{"name", text("TOOL_EVENTS")}}},
        {"image_loadDataRead", true, {{"tag", u64(0)}, {"position", u64(0)}, {"size", u64(16)}}},
        {"table_getList", false, {}},
        {"table_read", false, {{"tableId", u64(0)}, {"index", u64(98)}, {"count", u64(2)}}},
        {"table_write", false, {{"tableId", u64(0)}, {"records", encoded([](NerioU64JsonWriter& w) {
                                    // Writes an array of one record, [{index: 1, row: {c: 2}}], by
                                    // hand, because the record is itself a container opened inside
                                    // another. The inner one has to be ended before the outer one
                                    // goes on.
                                    NerioU64JsonWriter::Container list = w.beginContainer();
                                    NerioU64JsonWriter::Container record = list.getWriter()->beginContainer();
                                    record.addMember("index", uint64_t(1));
                                    record.addMember("row", std::map<std::string, NerioValue>{{"c", u64(2)}});
                                    record.endObject();
                                    // The record went in through the list's writer and not through
                                    // the list, so the list is told here that it has one more
                                    // element before endArray closes it.
                                    list.incrementCount();
                                    list.endArray();
                                })}}},
        // step_syncStep is left out: it is answered when simulation time stops.
        {"step_setup", false, {{"steps", u64(2)}, {"unit", text("cycle")}}},
        {"step_getRemainingSteps", false, {{"unit", text("instruction")}}},
        {"step_getStepCounterValue", false, {}},
        {"step_syncStepSetup", false, {{"evBufId", u64(3)}}},
        {"debuggableState_setRequest", false, {{"request", flag(false)}}},
        {"debuggableState_getAcknowledge", false, {}},
        {"perInstanceExecution_setState", false, {{"enable", u64(1)}}},
        {"perInstanceExecution_getState", false, {}},
        {"checkpoint_save", false, {{"checkpointDir", text("cp")}}},
        {"checkpoint_restore", false, {{"checkpointDir", text("")}}},
        {"semihosting_provideInputData", false, {{"fDes", u64(0)}, {"data", bytes(5)}, {"size", u64(3)}}},
        {"semihosting_return", false, {{"retval", u64(7)}}},
        {"semihosting_notImplemented", false, {}},
    };

    // A fixed seed makes a failing "#i" come up again with the same build. Standard libraries may
    // draw differently from the same generator, so the number need not mean the same request
    // elsewhere.
    Mutator mutator(62);
    uint64_t sequence = 1;
    const int n = iterations();
    for (int i = 0; i < n; ++i) {
        // Asked before every request and not just once, since an earlier request may have ended
        // the transfer. The pull and read seeds name tag 0, so that is the one kept open.
        if (!callback.isOpen(0))
            callback.openImage(path); // keeps a tag open for pulls and reads
        const Seed& seed = seeds[static_cast<size_t>(i) % seeds.size()];
        Params params = seed.params;
        // The first round goes out unmutated, which shows that the seeds themselves are answered
        // and sets up the state for later rounds. With fewer iterations than seeds nothing is ever
        // mutated.
        if (i >= static_cast<int>(seeds.size()))
            mutator.mutate(params);
        // The request is addressed to the instance that serves the method. For image_loadDataRead
        // that is the tool, with the component on the other side.
        NerioInstance& server = seed.toClient ? tool : target.instance;
        NerioRequest request;
        request.begin(seed.method, server.instanceId());
        for (const auto& member : params)
            request.getParams().addMember(member.first, member.second);
        // The upper half names the tool and the lower half counts up: instance 5 and sequence 7
        // give 0x500000007. The mask keeps a long count from running into the instance id. A fresh
        // id per request keeps a late answer to an earlier one from being counted for this one.
        const uint64_t id = (tool.instanceId() << 32) | (sequence++ & 0xFFFFFFFF);
        request.setRequestId(id);
        const uint64_t* finished = request.finishMessage();
        // Copies as many words as the header's length field says, so that damage can change the
        // message without touching the request's own buffer.
        std::vector<uint64_t> message(finished, finished + (finished[0] & kU64JsonLow48Mask));
        // About one in four requests after the first round is damaged on top of its mutations.
        // During the first round the left side is false and no random number is drawn.
        if (i >= static_cast<int>(seeds.size()) && mutator.below(4) == 0)
            mutator.damage(message);

        NerioFunctionDecoder& decoder = server.getFunctionDecoder();
        // The counter wraps the present target instead of replacing it, so answers to calls that
        // the component makes while serving the request still arrive.
        NerioInterface* responses = decoder.getResponseTarget();
        CountingTarget counter(responses, id);
        decoder.setResponseTarget(&counter);
        decoder.nerioHandleMessage(message.data());
        // Put back before the check below, which leaves the test at once when it fails, and before
        // counter ends with this turn of the loop.
        decoder.setResponseTarget(responses);
        // Looked at right after the call returns, so the answer has to be given within it: 0 means
        // it was lost or put off, 2 that an error path answered after the function had. A method
        // that answers later cannot be a seed here.
        ASSERT_EQ(counter.answers, 1) << seed.method << " #" << i;
    }
    std::remove(path.c_str());
}

} // namespace
