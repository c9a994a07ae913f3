// Registers, fields and parameters added through an instance's add-on set,
// register read and update event sources collected, finalized and published,
// and register breakpoints routed to the sources' emitters.
#include "nerio/addons/nerio_instance_breakpoint.h"
#include "nerio/addons/nerio_instance_resource.h"
#include "nerio/addons/nerio_register_event_emitter.h"
#include "nerio/environment/nerio_in_process_environment.h"
#include "nerio/events/event_stream.h"
#include "nerio/events/nerio_instance_event.h"
#include "nerio/instance/field_builder.h"
#include "nerio/instance/nerio_instance.h"
#include "nerio/instance/nerio_instance_add_ons.h"
#include "nerio/instance/parameter_builder.h"
#include "nerio/addons/register_event_source.h"
#include "nerio/records/breakpoint_info.h"
#include "nerio/support/nerio_internal_error.h"

#include <gtest/gtest.h>

#include <memory>

namespace nerio {
namespace r0main {
namespace {

constexpr uint64_t kNone = 0xFFFFFFFFFFFFFFFFull;

// The component side: counts reads and breakpoints handed to it.
struct Component {
    NerioErrorCode read(const ResourceInfo& resource, ResourceReadResult& result)
    {
        result.data.push_back(resource.rscId * 10);
        return E_ok;
    }
    NerioErrorCode setBreakpoint(BreakpointInfo& breakpoint)
    {
        breakpoints.push_back(breakpoint.bptId);
        return E_ok;
    }
    std::vector<uint64_t> breakpoints;
};

class RegisterEvents : public ::testing::Test {
protected:
    RegisterEvents() { set.beginResourceGroup("Core", "Core registers", kNone, ""); }

    uint64_t addRegister(const char* name, uint64_t bitWidth, const char* type = "")
    {
        RegisterBuilder reg = set.addRegister(name, bitWidth, std::string(name) + " register", kNone, kNone);
        reg.getEntry().info.type = type;
        return reg.getRscId();
    }
    const ResourceInfo& resource(uint64_t rscId) { return set.getResource().getResourceInfo(rscId)->info; }
    const EventSourceInfo* published(const std::string& name)
    {
        NerioInstanceEvent& events = set.getEvent();
        return events.hasEventSource(name) ? &events.enhanceEventSource(name).info : nullptr;
    }
    static BreakpointInfo registerBreakpoint(uint64_t bptId, uint64_t rscId, const char* rwMode)
    {
        BreakpointInfo breakpoint;
        breakpoint.bptId = bptId;
        breakpoint.type = "register";
        breakpoint.rscId = rscId;
        breakpoint.rwMode = rwMode;
        return breakpoint;
    }

    NerioInProcessEnvironment env;
    NerioInstance cpu{&env, "component.cpu", NerioInstance::kRaiseErrors};
    NerioInstanceAddOns& set = cpu.getAddOns();
};

TEST_F(RegisterEvents, ValueFieldsTakeTheTypeAndLargestSizeOfTheirRegisters)
{
    struct Case {
        std::vector<std::pair<uint64_t, const char*>> registers;
        const char* type;
        uint64_t size;
        const char* error;
    };
    const Case cases[] = {
        {{{8, ""}, {16, ""}, {32, ""}}, "uint", 4, nullptr},
        {{{32, ""}, {128, ""}, {8, ""}}, "uint[]", 0, nullptr},
        {{{128, ""}, {32, "numericSigned"}}, "uint[]", 0, nullptr},
        {{{64, "numericFp"}, {128, ""}}, "uint[]", 0, nullptr},
        {{{33, "numericSigned"}, {1, "numericSigned"}}, "int", 8, nullptr},
        {{{0, "noValue"}, {12, "numeric"}}, "uint", 2, nullptr},
        {{{128, ""}, {64, "numericFp"}}, nullptr, 0, "Register event has mismatched resource types"},
        {{{32, ""}, {32, "numericSigned"}}, nullptr, 0, "Register event has mismatched resource types"},
        {{{32, "weird"}}, nullptr, 0, "Invalid resource type"},
    };
    int n = 0;
    for (const Case& c : cases) {
        const std::string name = "UPDATES" + std::to_string(n++);
        set.beginRegisterUpdateEvent(name, "Register updates");
        std::vector<uint64_t> ids;
        for (const auto& r : c.registers)
            ids.push_back(addRegister(("R" + std::to_string(ids.size())).c_str(), r.first, r.second));
        set.endRegisterUpdateEvent();
        if (c.error != nullptr) {
            try {
                set.finalizeRegisterUpdateEvents();
                ADD_FAILURE() << name << " was finalized";
            } catch (const NerioInternalError& error) {
                EXPECT_EQ(error.getMessage(), c.error) << name;
            }
            EXPECT_EQ(published(name), nullptr) << name;
            // Drop the failed source for the next case.
            set.getRegisterUpdateEvent(name).registerIds.clear();
            set.finalizeRegisterUpdateEvents();
            continue;
        }
        set.finalizeRegisterUpdateEvents();
        const EventSourceInfo* info = published(name);
        ASSERT_NE(info, nullptr) << name;
        EXPECT_EQ(info->description, "Register updates");
        ASSERT_EQ(info->fields.size(), 4u);
        EXPECT_EQ(info->fields[0].name, "REGISTER");
        EXPECT_EQ(info->fields[1].description, "True if the update originated from a debug access.");
        for (size_t f : {2u, 3u}) {
            EXPECT_EQ(info->fields[f].type, c.type) << name << " " << info->fields[f].name;
            EXPECT_EQ(info->fields[f].size, c.size) << name << " " << info->fields[f].name;
        }
        ASSERT_EQ(info->fields[0].enums.size(), ids.size());
        EXPECT_EQ(info->fields[0].enums[1].value.getAsNumberU64(), ids[1]);
        EXPECT_EQ(info->fields[0].enums[1].symbol, "R1");
        EXPECT_EQ(info->fields[0].enums[1].description, "R1 register");
    }
}

TEST_F(RegisterEvents, SourcesWithoutRegistersAreNotPublished)
{
    set.beginRegisterReadEvent("READS", "nothing");
    set.endRegisterReadEvent();
    addRegister("LATE", 32);
    set.finalizeRegisterReadEvents();
    EXPECT_EQ(published("READS"), nullptr);
    // Finalized sources are gone: the name starts afresh.
    EXPECT_TRUE(set.getRegisterReadEvent("READS").registerIds.empty());
}

TEST_F(RegisterEvents, AFailedFinalizationKeepsTheFailingSourceAndThoseAfterIt)
{
    set.beginRegisterReadEvent("FIRST", "");
    addRegister("A", 32);
    set.getRegisterReadEvent("SECOND").registerIds.push_back(999);
    set.beginRegisterReadEvent("THIRD", "");
    addRegister("B", 32);
    try {
        set.finalizeRegisterReadEvents();
        ADD_FAILURE() << "an invalid resource was finalized";
    } catch (const NerioInternalError& error) {
        EXPECT_EQ(error.getMessage(), "Register event is associated with invalid resource");
    }
    EXPECT_NE(published("FIRST"), nullptr);
    EXPECT_EQ(published("THIRD"), nullptr);
    set.getRegisterReadEvent("SECOND").registerIds.clear();
    set.finalizeRegisterReadEvents();
    EXPECT_NE(published("THIRD"), nullptr);
    EXPECT_EQ(published("SECOND"), nullptr);
}

TEST_F(RegisterEvents, RegisterBreakpointsGoToTheEmittersOfTheirRegisters)
{
    NerioRegisterEventEmitter firstReads, lastReads, updates;
    set.beginRegisterReadEvent("READS_A", firstReads);
    const uint64_t shared = addRegister("SHARED", 32);
    set.beginRegisterReadEvent("READS_B", lastReads);
    const uint64_t both = addRegister("BOTH", 32);
    set.endRegisterReadEvent();
    set.getRegisterReadEvent("READS_B").registerIds.push_back(shared);
    set.beginRegisterUpdateEvent("UPDATES", updates);
    const uint64_t writeOnly = addRegister("WRITE_ONLY", 32);
    set.getRegisterUpdateEvent("UPDATES").registerIds.push_back(both);
    set.endRegisterUpdateEvent();
    const uint64_t plain = addRegister("PLAIN", 32);
    set.finalizeRegisterReadEvents();
    set.finalizeRegisterUpdateEvents();

    EXPECT_EQ(firstReads.getInstance(), &cpu);
    EXPECT_EQ(firstReads.getBreakpointAddOn(), &set.getBreakpoint());
    EXPECT_EQ(set.getEvent().getEventSourceEntry(lastReads.getEventSourceId())->info.name, "READS_B");
    EXPECT_EQ(set.getEvent().getEventSourceEntry(updates.getEventSourceId())->info.name, "UPDATES");

    // Through the breakpoint add-on, as breakpoint_set calls it.
    const BreakpointSetDelegate& setBreakpoint = set.getBreakpoint().getDelegate1();
    struct Case {
        BreakpointInfo breakpoint;
        NerioErrorCode code;
        const char* rwMode;
    };
    const Case cases[] = {
        {registerBreakpoint(1, shared, "rw"), E_ok, "r"},
        {registerBreakpoint(2, writeOnly, "rw"), E_ok, "w"},
        {registerBreakpoint(3, both, ""), E_ok, "rw"},
        {registerBreakpoint(4, writeOnly, "r"), E_error_setting_breakpoint, "r"},
        {registerBreakpoint(5, both, "x"), E_invalid_rwMode, "x"},
        {registerBreakpoint(6, plain, "rw"), E_not_implemented, "rw"},
    };
    for (const Case& c : cases) {
        BreakpointInfo breakpoint = c.breakpoint;
        EXPECT_EQ(setBreakpoint(breakpoint), c.code) << breakpoint.bptId;
        EXPECT_EQ(breakpoint.rwMode, c.rwMode) << breakpoint.bptId;
    }
    BreakpointInfo code;
    code.bptId = 7;
    code.type = "code";
    code.rscId = shared;
    EXPECT_EQ(setBreakpoint(code), E_not_implemented);

    // The source finalized last owns a shared register's reads.
    auto ids = [](const NerioRegisterEventEmitter& emitter) {
        std::vector<uint64_t> answer;
        for (const BreakpointInfo& b : emitter.getRegisterBreakpoints())
            answer.push_back(b.bptId);
        return answer;
    };
    EXPECT_EQ(ids(firstReads), (std::vector<uint64_t>{}));
    EXPECT_EQ(ids(lastReads), (std::vector<uint64_t>{1, 3}));
    EXPECT_EQ(ids(updates), (std::vector<uint64_t>{2, 3}));

    const BreakpointDeleteDelegate& deleteBreakpoint = set.getBreakpoint().getDelegate2();
    EXPECT_EQ(deleteBreakpoint(registerBreakpoint(3, both, "w")), E_ok);
    EXPECT_EQ(ids(lastReads), (std::vector<uint64_t>{1, 3}));
    EXPECT_EQ(ids(updates), (std::vector<uint64_t>{2}));
    EXPECT_EQ(deleteBreakpoint(registerBreakpoint(1, shared, "")), E_ok);
    EXPECT_EQ(ids(lastReads), (std::vector<uint64_t>{3}));
    EXPECT_EQ(deleteBreakpoint(registerBreakpoint(3, both, "R")), E_invalid_rwMode);
    EXPECT_EQ(deleteBreakpoint(registerBreakpoint(6, plain, "rw")), E_not_implemented);

    // The component's own delegates take what no emitter covers.
    Component component;
    set.breakpointSetDelegate = BreakpointSetDelegate::bind<Component, &Component::setBreakpoint>(&component);
    BreakpointInfo onPlain = registerBreakpoint(8, plain, "rw");
    EXPECT_EQ(setBreakpoint(onPlain), E_ok);
    EXPECT_EQ(component.breakpoints, (std::vector<uint64_t>{8}));
}

TEST_F(RegisterEvents, PublishedSourcesMakeTheirEmittersStreams)
{
    NerioRegisterEventEmitter reads;
    set.beginRegisterReadEvent("READS", reads);
    addRegister("A", 32);
    set.finalizeRegisterReadEvents();
    EventSourceEntry* entry = set.getEvent().getEventSourceEntry(reads.getEventSourceId());
    ASSERT_NE(entry, nullptr);
    EventStream* stream = nullptr;
    ASSERT_EQ(entry->creator(stream, entry->info, {"VALUE"}), E_ok);
    std::unique_ptr<EventStream> owned(stream);
    ASSERT_EQ(reads.getFieldCounters().size(), 3u);
    EXPECT_EQ(owned->enable(), E_ok);
    EXPECT_EQ(reads.getFieldCounters()[2].count, 1);
    EXPECT_FALSE(reads.getStreams().empty());
    EXPECT_EQ(owned->disable(), E_ok);

    // Without an emitter a source makes no streams.
    set.beginRegisterReadEvent("PLAIN_READS", "");
    addRegister("B", 32);
    set.finalizeRegisterReadEvents();
    EventStream* none = nullptr;
    EXPECT_EQ(set.getEvent().enhanceEventSource("PLAIN_READS").creator(none, entry->info, {}), E_not_implemented);
}

TEST_F(RegisterEvents, ResourcesTakeTheSetsDelegatesAndTheirRegistersOwn)
{
    const uint64_t before = set.addRegister("EARLY", 32, "", kNone, kNone).getRscId();
    ResourceReadResult result;
    EXPECT_EQ(set.getResource().getResourceInfo(before)->readDelegate(resource(before), result), E_not_implemented);

    Component component;
    set.resourceReadDelegate = ResourceReadDelegate::bind<Component, &Component::read>(&component);
    RegisterBuilder control = set.addRegister("CTRL", 32, "Control", 0x40, 7);
    control.getEntry().info.rwMode = "w";
    for (int i = 0; i < 200; ++i)
        set.addParameter("p" + std::to_string(i), 8, "");
    set.resourceReadDelegate = ResourceReadDelegate();
    const FieldBuilder enable = control.addField("EN", 3, 1, "Enable");
    const ResourceEntry& field = enable.getEntry();
    EXPECT_EQ(field.info.parentRscId, control.getRscId());
    EXPECT_EQ(field.info.rwMode, "w");
    EXPECT_EQ(field.info.registerInfo.lsbOffset, 3u);
    EXPECT_EQ(field.info.bitWidth, 1u);
    EXPECT_TRUE(field.info.hasRegisterInfo);
    EXPECT_EQ(field.readDelegate(field.info, result), E_ok);
    EXPECT_EQ(result.data, (std::vector<uint64_t>{field.info.rscId * 10}));
    EXPECT_EQ(control.addField("EN2", 1, "").getEntry().info.registerInfo.lsbOffset, kNone);

    const ResourceInfo& ctrl = resource(control.getRscId());
    EXPECT_TRUE(ctrl.registerInfo.hasAddressOffset);
    EXPECT_EQ(ctrl.registerInfo.addressOffset, 0x40u);
    EXPECT_TRUE(ctrl.registerInfo.hasCanonicalRn);
    EXPECT_EQ(ctrl.registerInfo.canonicalRn, 7u);
    EXPECT_FALSE(resource(before).registerInfo.hasAddressOffset);
    EXPECT_TRUE(resource(before + 2).hasParameterInfo);
    EXPECT_FALSE(resource(before + 2).hasRegisterInfo);

    EXPECT_EQ(resource(set.addNoValueRegister("NV", "", "%s").getRscId()).type, "noValue");
    EXPECT_EQ(resource(set.addStringRegister("S", "").getRscId()).type, "string");
    EXPECT_EQ(set.addStringParameter("SP", "").getEntry().info.type, "string");

    set.setTag(before, "isPc");
    set.setTag(99999, "isPc");
    EXPECT_TRUE(resource(before).isTagTrue("isPc"));
    set.setCanonicalRnScheme("PRAVIS");
    set.setCanonicalRnScheme("VELMORA");
    set.setCanonicalMsnScheme("flat");
    EXPECT_EQ(cpu.getProperties().at("register.canonicalRnScheme").getAsString(), "VELMORA");
    EXPECT_EQ(cpu.getProperties().at("memory.canonicalMsnScheme").getAsString(), "flat");
}

TEST(RegisterEventSets, UnfinalizedSourcesAndUngroupedResources)
{
    NerioInProcessEnvironment env;
    std::unique_ptr<NerioInstance> cpu(new NerioInstance(&env, "component.cpu", NerioInstance::kRaiseErrors));
    NerioInstanceAddOns& set = cpu->getAddOns();
    try {
        set.addRegister("R", 32, "", kNone, kNone);
        ADD_FAILURE() << "a resource without group was added";
    } catch (const NerioInternalError& error) {
        EXPECT_EQ(error.getMessage(), "Please call NerioInstanceResource::beginResourceGroup() before calling "
                                      "addResource(). All resources must be in (at least one) resource group.");
    }
    set.beginResourceGroup("Core", "", kNone, "");
    set.beginRegisterReadEvent("NEVER_FINALIZED", "");
    set.addRegister("R", 32, "", kNone, kNone);
    // Released with the set.
    cpu.reset();
}

} // namespace
} // namespace r0main
} // namespace nerio
