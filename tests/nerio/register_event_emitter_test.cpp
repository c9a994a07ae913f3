// The register event emitter on its own: its breakpoint list with the two
// refusals, the field counting of the streams it makes, and string packing.
#include "nerio/addons/event_emitter_event_stream.h"
#include "nerio/addons/nerio_register_event_emitter.h"
#include "nerio/records/event_source_info.h"
#include "nerio/support/nerio_internal_error.h"

#include <gtest/gtest.h>

#include <memory>

namespace nerio {
namespace r0main {
namespace {

BreakpointInfo registerBreakpoint(uint64_t bptId, uint64_t rscId, const char* rwMode)
{
    BreakpointInfo breakpoint;
    breakpoint.bptId = bptId;
    breakpoint.type = "register";
    breakpoint.rscId = rscId;
    breakpoint.rwMode = rwMode;
    return breakpoint;
}

std::vector<uint64_t> ids(const NerioRegisterEventEmitter& emitter)
{
    std::vector<uint64_t> answer;
    for (const BreakpointInfo& breakpoint : emitter.getRegisterBreakpoints())
        answer.push_back(breakpoint.bptId);
    return answer;
}

TEST(RegisterBreakpointList, RefusesInvalidEntries)
{
    NerioRegisterEventEmitter emitter;
    const struct {
        uint64_t rscId;
        const char* rwMode;
        const char* message;
    } refused[] = {
        {0xFFFFFFFFFFFFFFFFull, "rw", "Tried to set a register breakpoint with an invalid rscId"},
        {0xFFFFFFFFFFFFFFFFull, "x", "Tried to set a register breakpoint with an invalid rscId"},
        {3, "wr", "Invalid read/write mode for a register breakpoint"},
        {3, "R", "Invalid read/write mode for a register breakpoint"},
        {3, "", "Invalid read/write mode for a register breakpoint"},
        {3, "rw ", "Invalid read/write mode for a register breakpoint"},
    };
    for (const auto& r : refused) {
        try {
            emitter.addRegisterBreakpoint(registerBreakpoint(1, r.rscId, r.rwMode));
            ADD_FAILURE() << "accepted rwMode '" << r.rwMode << "'";
        } catch (const NerioInternalError& error) {
            EXPECT_EQ(error.getMessage(), r.message);
        }
    }
    EXPECT_TRUE(emitter.getRegisterBreakpoints().empty());
}

TEST(RegisterBreakpointList, KeepsOrderAndRemovesByIdOnly)
{
    NerioRegisterEventEmitter emitter;
    emitter.addRegisterBreakpoint(registerBreakpoint(4, 3, "r"));
    emitter.addRegisterBreakpoint(registerBreakpoint(2, 3, "rw"));
    emitter.addRegisterBreakpoint(registerBreakpoint(7, 5, "w"));
    EXPECT_EQ(ids(emitter), (std::vector<uint64_t>{4, 2, 7}));
    emitter.removeRegisterBreakpoint(9);
    EXPECT_EQ(ids(emitter), (std::vector<uint64_t>{4, 2, 7}));
    emitter.removeRegisterBreakpoint(4);
    EXPECT_EQ(ids(emitter), (std::vector<uint64_t>{2, 7}));
    EXPECT_EQ(emitter.getRegisterBreakpoints()[0].rwMode, "rw");
}

TEST(RegisterEventEmitterStrings, PackLengthThenBytes)
{
    EXPECT_EQ(NerioRegisterEventEmitter::packString(""), (std::vector<uint64_t>{0}));
    EXPECT_EQ(NerioRegisterEventEmitter::packString("abc"), (std::vector<uint64_t>{3, 0x636261}));
    EXPECT_EQ(NerioRegisterEventEmitter::packString("abcdefgh"),
              (std::vector<uint64_t>{8, 0x6867666564636261ull}));
    uint64_t buffer[3] = {9, 9, 9};
    NerioRegisterEventEmitter::packStringInto("abcdefghi", buffer);
    EXPECT_EQ(std::vector<uint64_t>(buffer, buffer + 3), (std::vector<uint64_t>{9, 0x6867666564636261ull, 0x69}));
}

class EmitterStreams : public ::testing::Test {
protected:
    EmitterStreams()
    {
        source.addField("A", "uint", 8, "");
        source.addField("B", "uint", 8, "");
    }
    std::unique_ptr<EventStream> create(const std::vector<std::string>& fields)
    {
        EventStream* stream = nullptr;
        EXPECT_EQ(emitter.getCreator()(stream, source, fields), E_ok);
        return std::unique_ptr<EventStream>(stream);
    }
    std::vector<int32_t> counts() const
    {
        std::vector<int32_t> answer;
        for (const EventFieldCounter& counter : emitter.getFieldCounters())
            answer.push_back(counter.count);
        return answer;
    }

    EventSourceInfo source;
    NerioRegisterEventEmitter emitter;
};

TEST_F(EmitterStreams, EnabledStreamsCountTheirFields)
{
    std::unique_ptr<EventStream> onlyA = create({"A"});
    std::unique_ptr<EventStream> all = create({});
    ASSERT_NE(dynamic_cast<EventEmitterEventStream*>(onlyA.get()), nullptr);
    EXPECT_EQ(counts(), (std::vector<int32_t>{0, 0}));
    EXPECT_EQ(onlyA->enable(), E_ok);
    EXPECT_EQ(all->enable(), E_ok);
    EXPECT_EQ(counts(), (std::vector<int32_t>{2, 1}));
    EXPECT_EQ(all->enable(), E_ok);
    EXPECT_EQ(counts(), (std::vector<int32_t>{2, 1}));
    EXPECT_EQ(emitter.getStreams().size(), 2u);
    EXPECT_EQ(all->disable(), E_ok);
    EXPECT_EQ(counts(), (std::vector<int32_t>{1, 0}));
    EXPECT_EQ(emitter.getStreams().size(), 1u);

    std::unique_ptr<EventStream> unknown = create({"A", "X"});
    EXPECT_EQ(unknown->enable(), E_unknown_event_field);
    EXPECT_FALSE(unknown->isEnabled());
    EXPECT_EQ(counts(), (std::vector<int32_t>{1, 0}));

    // The table comes from the first source only.
    EventSourceInfo other;
    other.addField("C", "uint", 8, "");
    EventStream* stream = nullptr;
    emitter.createEventStream(stream, other, {});
    delete stream;
    EXPECT_EQ(emitter.getFieldCounters().size(), 2u);
    EXPECT_EQ(emitter.getFieldCounters()[1].name, "B");
}

} // namespace
} // namespace r0main
} // namespace nerio
