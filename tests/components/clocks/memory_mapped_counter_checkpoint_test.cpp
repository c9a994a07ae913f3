// The system counter's checkpoint record, debug view and factory.

#include <gtest/gtest.h>

#include <cstring>

#include "components/clocks/memory_mapped_counter_module_component_factory.h"
#include "components/clocks/memory_mapped_counter_module_cp.h"
#include "components/clocks/memory_mapped_counter_module_tuvo.h"
#include "framework/component_factory.h"
#include "framework/instance_info.h"
#include "tests/components/clocks/counter_test_support.h"
#include "tests/framework/checkpoint/memory_streams.h"

namespace {

using countertest::CounterBench;
using countertest::UnknownListener;
using countertest::us;
using countertest::withParam;
typedef MemoryMappedCounterModule M;

cp::CheckpointInterface* checkpointOf(MemoryMappedCounterModule& counter)
{
    // The view is asked by name and its answer is passed on unchanged, so the result is null while
    // the counter has no record.
    return static_cast<cp::CheckpointInterface*>(
        counter.getDebugView().ObtainInterface("CheckpointInterface0", 0, nullptr));
}

TEST(MemoryMappedCounterCheckpoint, TheRecordIsFoundThroughTheDebugView)
{
    CounterBench b;
    cp::CheckpointInterface* record = checkpointOf(*b.counter);
    ASSERT_NE(nullptr, record);
    // Both ways to the record must give the same pointer. The debug view has to follow each init
    // and terminate, or it would hand out a pointer to a deleted record.
    EXPECT_EQ(b.counter->getCheckpoint(), record);
    b.counter->getControlPort().init(); // a second init replaces the record
    EXPECT_EQ(b.counter->getCheckpoint(), checkpointOf(*b.counter));
    b.counter->getControlPort().terminate();
    EXPECT_EQ(nullptr, b.counter->getCheckpoint());
    EXPECT_EQ(nullptr, checkpointOf(*b.counter)) << "a deleted record is no longer handed out";
    // The bench's destructor calls terminate, so the counter is initialised again to give that
    // call its partner.
    b.counter->getControlPort().init();
}

// Saves and lists every call in order: "{name", "}name", "[name", "]name",
// fields as "name=value" (array elements without a name).
class RecordingSerializer : public cp::SerializationInterface {
public:
    void message(const char*) override {}
    void field(const char* name, std::string* v) override { note(name, *v); }
    // A bool comes out as "0" or "1". Since each overload ends in note(), the list shows a field's
    // value but not its type.
    void field(const char* name, bool* v) override { note(name, std::to_string(*v)); }
    void field(const char* name, double* v) override { note(name, std::to_string(*v)); }
    void field(const char* name, int64_t* v) override { note(name, std::to_string(*v)); }
    void field(const char* name, int32_t* v) override { note(name, std::to_string(*v)); }
    void field(const char* name, int16_t* v) override { note(name, std::to_string(*v)); }
    // std::to_string promotes the 8-bit types to int, so they are listed as numbers and not as
    // characters.
    void field(const char* name, int8_t* v) override { note(name, std::to_string(*v)); }
    void field(const char* name, uint64_t* v) override { note(name, std::to_string(*v)); }
    void field(const char* name, uint32_t* v) override { note(name, std::to_string(*v)); }
    void field(const char* name, uint16_t* v) override { note(name, std::to_string(*v)); }
    void field(const char* name, uint8_t* v) override { note(name, std::to_string(*v)); }
    void start_object(const char* name) override { calls.push_back(std::string("{") + name); }
    void end_object(const char* name) override { calls.push_back(std::string("}") + name); }
    // The element count is ignored; the elements themselves follow as nameless fields and show how
    // many there are.
    void start_array(const char* name, uint64_t*) override { calls.push_back(std::string("[") + name); }
    void end_array(const char* name) override { calls.push_back(std::string("]") + name); }
    // Tells the counter to hand its state out, so the field() overloads only read through their
    // pointers and leave the counter unchanged.
    bool isSaving() override { return true; }

    std::vector<std::string> calls;

private:
    // An array element has a null name and becomes "=20". The inner parentheses make the right
    // side a std::string first, which allows a plain character pointer on the left.
    void note(const char* name, const std::string& value) { calls.push_back((name ? name : "") + ("=" + value)); }
};

TEST(MemoryMappedCounterCheckpoint, RootHoldsTheRegistersAndTheInternalStateInOrder)
{
    CounterBench b(withParam("non_arch_start_at_default", "true"));
    b.setControl(M::CNTFID0, 5000);
    // Requested out of order on purpose; both the call list and the saved stream must show the
    // points ascending.
    b.peer.port.requestSignalUpdate(40);
    b.peer.port.requestSignalUpdate(20);
    b.peer.port.requestSignalUpdate(30);
    b.ticks(10);
    RecordingSerializer s;
    b.counter->serializeState(&s);
    // Ten ticks after the start cntcr is 0x101 and cntsr 0x100. The saved count is still 0 because
    // the counter runs from there, and the elapsed part shows in the timers: timer is 2^64 - 1
    // less 10, and signal_timer is the 10 counts left to the point at 20. No event point was
    // requested, so event_timer is None and its array is empty. The list is compared whole, so
    // adding, renaming or moving a field in serializeState means changing it here too.
    const std::vector<std::string> expected = {
        "{registers", "cntcr=257", "cntsr=256", "cntfid0=5000", "cntscr=0", "}registers",
        "{internal", "savedcountvalue=0", "lowwatermark=0", "timer=18446744073709551605", "signal_timer=10",
        "event_timer=None", "[signalcbpoints", "=20", "=30", "=40", "]signalcbpoints", "[eventcbpoints",
        "]eventcbpoints", "}internal"};
    EXPECT_EQ(expected, s.calls);

    // Through the record, in the stream "root" after its header.
    MemoryStreams streams;
    // Saves the same state again through the record, this time to check the text that ends up in
    // the stream.
    ASSERT_TRUE(checkpointOf(*b.counter)->save(&streams));
    EXPECT_NE(std::string::npos, streams.streams["root"].find("\"signalcbpoints\" : [20, 30, 40]"))
        << streams.streams["root"];
}

TEST(MemoryMappedCounterCheckpoint, RestoringBringsBackThePointsTimersAndARunningCounter)
{
    MemoryStreams streams;
    {
        // The saving bench lives in its own block and is gone before the restore, so all that
        // crosses over is what the streams hold.
        CounterBench b(withParam("non_arch_start_at_default", "true"));
        b.peer.port.requestSignalUpdate(40);
        b.peer.port.requestSignalUpdate(20);
        b.peer.port.requestSignalUpdate(30);
        b.ticks(10);
        ASSERT_TRUE(checkpointOf(*b.counter)->save(&streams));
    }
    // Built with default parameters and so stopped at 0 with no points; a running counter at 10
    // can only come from the record.
    CounterBench b;
    UnknownListener unknown(b.counter->getUnknownTrace());
    // Drops the calls recorded during the bench's own reset, so that what remains was caused by
    // the restore.
    b.peer.enabled.clear();
    ASSERT_TRUE(checkpointOf(*b.counter)->restore(&streams));
    EXPECT_EQ((std::vector<bool>{true}), b.peer.enabled) << "the peer learns the restored state";
    EXPECT_EQ(0x101u, b.controlValue(M::CNTCR));
    EXPECT_EQ(10u, b.count());
    // Tries a count write to prove that the restored EN bit is in force and not just readable: the
    // write has to be reported and the count has to stay at 10.
    b.setControl(M::CNTCV_LO, 0);
    EXPECT_EQ((std::vector<std::string>{"a write to CNTCV_LO when counter is enabled"}), unknown.reasons);
    EXPECT_EQ(10u, b.count());
    // Runs from 10 to 50, past all three restored points. Each must arrive at its own count, which
    // needs the point list and the signal timer to be back.
    b.ticks(40);
    EXPECT_EQ((std::vector<uint64_t>{20, 30, 40}), b.peer.signalCounts);
}

TEST(MemoryMappedCounterCheckpoint, TheScaleRegisterAndTheScaleInUseAreRestored)
{
    MemoryStreams streams;
    {
        CounterBench b(withParam("has_counter_scaling", "true"));
        // The scale has its whole part from bit 24 up, so 0x02000000 is 2.0. The CNTCR write that
        // follows puts it into use.
        b.setControl(M::CNTSCR, 0x02000000);
        b.setControl(M::CNTCR, M::CNTCR_SCEN | M::CNTCR_EN);
        ASSERT_TRUE(checkpointOf(*b.counter)->save(&streams));
    }
    CounterBench b(withParam("has_counter_scaling", "true"));
    ASSERT_TRUE(checkpointOf(*b.counter)->restore(&streams));
    // Reading CNTSCR back proves only that the register was restored. The rate shows the scale in
    // use: 10 ticks must give 20 counts, while an unscaled counter would give 10.
    EXPECT_EQ(0x02000000u, b.controlValue(M::CNTSCR));
    b.ticks(10);
    EXPECT_EQ(20u, b.count());
}

// ---- debug view ----

std::vector<eslapi::TUVORegisterInfo_t> registersOf(eslapi::TUVO& debug, uint32_t group)
{
    // Offers room for 64 entries and then cuts the vector to the number the view filled in; the
    // larger of the two groups has 18.
    std::vector<eslapi::TUVORegisterInfo_t> all(64);
    uint32_t count = 0;
    // EXPECT and not ASSERT, because gtest's ASSERT macros return without a value and so do not
    // compile in a function that returns one.
    EXPECT_EQ(eslapi::TUVO_STATUS_OK, debug.TUVORegGetMap(group, 0, 64, &count, all.data()));
    all.resize(count);
    return all;
}

uint32_t idOf(eslapi::TUVO& debug, uint32_t group, const char* name)
{
    // Finding a register by name keeps the tests free of register numbers. The number is returned
    // by value, since the vector searched here is gone when the function ends.
    for (const eslapi::TUVORegisterInfo_t& r : registersOf(debug, group))
        if (std::strcmp(r.name, name) == 0)
            return r.regNumber;
    // An unknown name fails the test but does not stop it: the caller goes on with register 0, so
    // the first failure reported is the one to look at.
    ADD_FAILURE() << name;
    return 0;
}

eslapi::TUVOReturn_t debugWrite(eslapi::TUVO& debug, uint32_t id, uint32_t value)
{
    eslapi::TUVORegisterValue_t v;
    // Cleared first so that the bytes beyond the four copied below are zero.
    std::memset(&v, 0, sizeof v);
    v.regNumber = id;
    std::memcpy(v.bytes, &value, 4);
    uint32_t done = 0;
    // The status is returned unchecked, because some callers expect the write to be refused.
    return debug.TUVORegWrite(1, &v, &done, 1);
}

uint32_t debugRead(eslapi::TUVO& debug, uint32_t id)
{
    eslapi::TUVORegisterValue_t v;
    std::memset(&v, 0, sizeof v);
    v.regNumber = id;
    uint32_t done = 0;
    // Reads are expected to succeed for whichever register is asked, so the status is checked here
    // and callers get just the value.
    EXPECT_EQ(eslapi::TUVO_STATUS_OK, debug.TUVORegRead(1, &v, &done, 1));
    uint32_t value = 0;
    std::memcpy(&value, v.bytes, 4);
    return value;
}

TEST(MemoryMappedCounterDebugView, ShowsBothFramesInTwoGroups)
{
    CounterBench b;
    eslapi::TUVO& debug = b.counter->getDebugView();
    eslapi::TUVOTargetFeatures_t features;
    ASSERT_EQ(eslapi::TUVO_STATUS_OK, debug.TUVOXfaceGetFeatures(&features));
    EXPECT_STREQ("MemoryMappedCounterModule", features.targetName);
    // There is room for one group more than expected, so a third group would show up in the count.
    eslapi::TUVORegisterGroup_t groups[3];
    uint32_t count = 0;
    ASSERT_EQ(eslapi::TUVO_STATUS_OK, debug.TUVORegGetGroups(0, 3, &count, groups));
    ASSERT_EQ(2u, count);
    EXPECT_STREQ("CNTControlBase", groups[0].name);
    EXPECT_STREQ("CNTReadBase", groups[1].name);
    const std::vector<eslapi::TUVORegisterInfo_t> control = registersOf(debug, groups[0].groupId);
    const std::vector<eslapi::TUVORegisterInfo_t> read = registersOf(debug, groups[1].groupId);
    // The control frame has six registers followed by twelve identification registers, 18 in all;
    // the read frame has the two count words and the same twelve, 14 in all. CounterIDn of the
    // control frame is therefore at index 6 + n, which puts CounterID11 at 17.
    ASSERT_EQ(18u, control.size());
    ASSERT_EQ(14u, read.size());
    const char* controlNames[] = {"CNTCR", "CNTCV_LO", "CNTCV_HI", "CNTSCR", "CNTID", "CNTFID0", "CounterID0"};
    for (size_t i = 0; i < 7; ++i)
        EXPECT_STREQ(controlNames[i], control[i].name);
    EXPECT_STREQ("CounterID11", control[17].name);
    EXPECT_STREQ("Counter ID registers 11", control[17].description);
    EXPECT_STREQ("Counter Control Register", control[0].description);
    EXPECT_EQ(1u, control[4].access) << "CNTID is read-only";
    EXPECT_STREQ("CNTCV_LO", read[0].name);
    EXPECT_EQ(1u, read[0].access);
}

TEST(MemoryMappedCounterDebugView, ReadOnlyRegistersRefuseWritesAndCNTCRStartsTheCounter)
{
    CounterBench b(withParam("cntpidr0123_C", "0x11223344"));
    eslapi::TUVO& debug = b.counter->getDebugView();
    const uint32_t controlGroup = 0;
    // CounterID0 to 3 come from cntpidr4567_C and CounterID4 to 7 from cntpidr0123_C, highest byte
    // first. So CounterID3 is the low byte of a parameter left at 0, and CounterID4 is the 0x11 of
    // 0x11223344.
    const uint32_t id3 = idOf(debug, controlGroup, "CounterID3");
    const uint32_t cntid = idOf(debug, controlGroup, "CNTID");
    EXPECT_EQ(0u, debugRead(debug, id3)) << "PIDR7";
    EXPECT_EQ(0x11u, debugRead(debug, idOf(debug, controlGroup, "CounterID4")));
    EXPECT_NE(eslapi::TUVO_STATUS_OK, debugWrite(debug, id3, 5));
    EXPECT_NE(eslapi::TUVO_STATUS_OK, debugWrite(debug, cntid, 1));
    // The refused write must have left the register as it was: 0, as scaling is not enabled.
    EXPECT_EQ(0u, debugRead(debug, cntid));

    const uint32_t cntcr = idOf(debug, controlGroup, "CNTCR");
    // A debug write to CNTCR has to act like one from the bus, so that the counter really starts
    // and the peer sees it count.
    EXPECT_EQ(eslapi::TUVO_STATUS_OK, debugWrite(debug, cntcr, M::CNTCR_EN));
    b.ticks(3);
    EXPECT_EQ(3u, b.count());
    // Group 1 is the read frame; its view of the count has to agree with the peer's.
    EXPECT_EQ(3u, debugRead(debug, idOf(debug, 1, "CNTCV_LO")));
}

TEST(MemoryMappedCounterDebugView, ShowsTheThirteenParametersWithTheirValues)
{
    CounterBench b(withParam("diagnostics", "3"));
    eslapi::TUVO& debug = b.counter->getDebugView();
    eslapi::TUVOParameterInfo_t params[16];
    uint32_t count = 0;
    ASSERT_EQ(eslapi::TUVO_STATUS_OK, debug.TUVOGetParameters(0, 16, &count, params));
    ASSERT_EQ(13u, count);
    // Parameters are listed in the order of the factory's table, where diagnostics is entry 11. A
    // parameter inserted before it shifts this index.
    EXPECT_STREQ("diagnostics", params[11].name);
    eslapi::TUVOParameterValue_t value;
    std::memset(&value, 0, sizeof value);
    // The caller names the parameter and its type in the structure before the call, and the view
    // fills in the value.
    value.id = params[11].id;
    value.dataType = params[11].dataType;
    ASSERT_EQ(eslapi::TUVO_STATUS_OK, debug.TUVOGetParameterValues(1, &count, &value));
    EXPECT_EQ(3, value.integerValue);
}

TEST(MemoryMappedCounterFactory, DescribesTheThirteenParameters)
{
    ke::ComponentFactory* factory = MemoryMappedCounterModuleComponentFactory_new();
    ASSERT_EQ(1u, factory->getInstanceInfoCount());
    const ke::InstanceInfo* info = factory->getInstanceInfo(0u);
    ASSERT_NE(nullptr, info);
    EXPECT_STREQ("MemoryMappedCounterModule", info->targetInfo->name);
    EXPECT_STREQ("unreleased", info->targetInfo->version);
    EXPECT_STREQ("Memory Mapped Counter Module for Generic Timers", info->targetInfo->description);
    EXPECT_STREQ("Peripheral", info->targetInfo->classification);
    ASSERT_EQ(13u, info->parameterCount);
    // One row for each parameter, in the order of their ids. The integer parameters other than
    // diagnostics reach up to 2^32 - 1, which is why the columns are 64 bits wide.
    struct Row {
        const char* name;
        uint32_t type;
        int64_t maximum;
        int64_t defaultValue;
    } rows[] = {
        {"non_arch_start_at_default", eslapi::TUVO_PARAM_BOOL, 1, 0},
        {"base_frequency", eslapi::TUVO_PARAM_INT, 4294967295ll, 100000000},
        {"use_real_time", eslapi::TUVO_PARAM_BOOL, 1, 0},
        {"non_arch_fixed_frequency", eslapi::TUVO_PARAM_INT, 4294967295ll, 0},
        {"cntcidr0123_C", eslapi::TUVO_PARAM_INT, 4294967295ll, 0},
        {"cntpidr0123_C", eslapi::TUVO_PARAM_INT, 4294967295ll, 0},
        {"cntpidr4567_C", eslapi::TUVO_PARAM_INT, 4294967295ll, 0},
        {"cntcidr0123_R", eslapi::TUVO_PARAM_INT, 4294967295ll, 0},
        {"cntpidr0123_R", eslapi::TUVO_PARAM_INT, 4294967295ll, 0},
        {"cntpidr4567_R", eslapi::TUVO_PARAM_INT, 4294967295ll, 0},
        {"readonly_is_WI", eslapi::TUVO_PARAM_BOOL, 1, 0},
        {"diagnostics", eslapi::TUVO_PARAM_INT, 4, 0},
        {"has_counter_scaling", eslapi::TUVO_PARAM_BOOL, 1, 0},
    };
    for (uint32_t i = 0; i < 13; ++i) {
        SCOPED_TRACE(rows[i].name);
        const eslapi::TUVOParameterInfo_t& p = info->parameters[i];
        // The id is the position in the table, so a new parameter anywhere but at the end
        // renumbers those after it.
        EXPECT_EQ(i, p.id);
        EXPECT_STREQ(rows[i].name, p.name);
        EXPECT_EQ(rows[i].type, p.dataType);
        EXPECT_EQ(rows[i].defaultValue, p.defaultValue);
        EXPECT_EQ(0u, p.runTimeFlag);
        // The maximum is compared for integer parameters alone; the 1 in the bool rows is not
        // checked.
        if (rows[i].type == eslapi::TUVO_PARAM_INT) {
            EXPECT_EQ(rows[i].maximum, p.maxValue);
        }
    }
    EXPECT_STREQ("Reset value for CNTFID0, base frequency in Hz", info->parameters[1].description);
    EXPECT_STREQ("Implements Qorv8.4 generic counter scaling (FEAT_CNTSC).", info->parameters[12].description);

    // Declared before the component is made and so still there when the component is deleted
    // below.
    fakeenv::Environment env;
    ke::ComponentBase* made = factory->instantiate("top:counter", &env.context, ke::Params());
    // A null pointer and an object of another type both fail here, since dynamic_cast gives null
    // for either.
    EXPECT_NE(nullptr, dynamic_cast<MemoryMappedCounterModule*>(made));
    delete made;
    factory->release();
}

} // namespace
