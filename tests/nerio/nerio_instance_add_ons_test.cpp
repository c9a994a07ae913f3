// The add-on set of an instance: lazy slots, wiring, destruction order.
#include "nerio_environment_test_support.h"

#include "nerio/addons/nerio_instance_breakpoint.h"
#include "nerio/addons/nerio_instance_checkpoint.h"
#include "nerio/addons/nerio_instance_debuggable_state.h"
#include "nerio/addons/nerio_instance_disassembler.h"
#include "nerio/addons/nerio_instance_image.h"
#include "nerio/addons/nerio_instance_image_callback.h"
#include "nerio/addons/nerio_instance_memory.h"
#include "nerio/addons/nerio_instance_per_instance_execution.h"
#include "nerio/addons/nerio_instance_resource.h"
#include "nerio/addons/nerio_instance_semihosting.h"
#include "nerio/addons/nerio_instance_step.h"
#include "nerio/addons/nerio_instance_table.h"
#include "nerio/events/nerio_instance_event.h"
#include "nerio/instance/nerio_instance_add_ons.h"
#include "nerio/records/breakpoint_info.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace nerio {
namespace r0main {
namespace {

using Slot = NerioInstanceAddOns::Slot;

const Slot kAllSlots[] = {Slot::Resource, Slot::Event,           Slot::Breakpoint,  Slot::Memory,
                          Slot::Image,    Slot::ImageCallback,   Slot::Step,        Slot::PerInstanceExecution,
                          Slot::Table,    Slot::Disassembler,    Slot::DebuggableState, Slot::Semihosting,
                          Slot::Checkpoint};

class AddOnSetTest : public ::testing::Test {
protected:
    NerioInProcessEnvironment env;
    NerioInstance instance{&env, "board.cpu", NerioInstance::kRaiseErrors};
};

TEST_F(AddOnSetTest, AFreshSetHoldsOnlyTheEventAddOn)
{
    NerioInstanceAddOns& set = instance.getAddOns();
    for (Slot slot : kAllSlots)
        EXPECT_EQ(slot == Slot::Event, set.isCreated(slot)) << static_cast<int>(slot);
    EXPECT_EQ(&set.getEvent(), instance.getEventAddOn());
    EXPECT_EQ(&set, &instance.getAddOns());
}

TEST_F(AddOnSetTest, GettersCreateOnceAndDependentsShareTheEventAddOn)
{
    NerioInstanceAddOns& set = instance.getAddOns();
    NerioInstanceEvent* events = &set.getEvent();
    NerioInstanceBreakpoint& breakpoint = set.getBreakpoint();
    EXPECT_EQ(&breakpoint, &set.getBreakpoint());
    EXPECT_EQ(events, breakpoint.getEventHandler());
    EXPECT_EQ(events, set.getSemihosting().getEventHandler());
    EXPECT_EQ(&instance, set.getMemory().getInstance());
    EXPECT_TRUE(set.isCreated(Slot::Memory));
    EXPECT_FALSE(set.isCreated(Slot::Table));

    // The breakpoint add-on's delegates are the set's handlers, which fall
    // back to the set's default delegates.
    BreakpointInfo info;
    info.type = "register";
    EXPECT_EQ(E_not_implemented, breakpoint.getDelegate1()(info));
    EXPECT_EQ(E_not_implemented, breakpoint.getDelegate2()(info));
    EXPECT_EQ(&set, breakpoint.getDelegate1().getObject());
    EXPECT_TRUE(set.breakpointSetDelegate.isDefault());
    EXPECT_TRUE(set.resourceReadDelegate.isDefault());
    EXPECT_TRUE(set.resourceWriteDelegate.isDefault());
}

// Logs the destruction of each add-on it creates.
std::vector<std::string> destroyed;

template <typename Base>
struct Logged : Base {
    template <typename... A>
    Logged(const char* name, A... args) : Base(args...), name(name)
    {
    }
    ~Logged() override { destroyed.push_back(name); }
    const char* name;
};

class LoggingSet : public NerioInstanceAddOns {
public:
    using NerioInstanceAddOns::NerioInstanceAddOns;
    NerioInstanceResource* createResource() override
    {
        return new Logged<NerioInstanceResource>("resource", &getInstance());
    }
    NerioInstanceBreakpoint* createBreakpoint() override
    {
        NerioInstanceBreakpoint* created = new Logged<NerioInstanceBreakpoint>("breakpoint", &getInstance());
        created->setEventHandler(&getEvent());
        return created;
    }
    NerioInstanceMemory* createMemory() override { return new Logged<NerioInstanceMemory>("memory", &getInstance()); }
    NerioInstanceImage* createImage() override { return new Logged<NerioInstanceImage>("image", &getInstance()); }
    NerioInstanceImage_Callback* createImageCallback() override
    {
        return new Logged<NerioInstanceImage_Callback>("image callback", &getInstance());
    }
    NerioInstanceStep* createStep() override { return new Logged<NerioInstanceStep>("step", &getInstance()); }
    NerioInstancePerInstanceExecution* createPerInstanceExecution() override
    {
        return new Logged<NerioInstancePerInstanceExecution>("execution", &getInstance());
    }
    NerioInstanceTable* createTable() override { return new Logged<NerioInstanceTable>("table", &getInstance()); }
    NerioInstanceDisassembler* createDisassembler() override
    {
        return new Logged<NerioInstanceDisassembler>("disassembler", &getInstance());
    }
    NerioInstanceDebuggableState* createDebuggableState() override
    {
        return new Logged<NerioInstanceDebuggableState>("debuggable state", &getInstance());
    }
    NerioInstanceSemihosting* createSemihosting() override
    {
        return new Logged<NerioInstanceSemihosting>("semihosting", &getInstance(), &getEvent());
    }
    NerioInstanceCheckpoint* createCheckpoint() override
    {
        return new Logged<NerioInstanceCheckpoint>("checkpoint", &getInstance());
    }
};

TEST_F(AddOnSetTest, AddOnsGoInReverseSlotOrder)
{
    destroyed.clear();
    {
        LoggingSet set(instance);
        // Created out of order; the semihosting add-on first of all.
        set.getSemihosting();
        set.getCheckpoint();
        set.getTable();
        set.getResource();
        set.getBreakpoint();
        set.getMemory();
        set.getImageCallback();
        set.getImage();
        set.getStep();
        set.getPerInstanceExecution();
        set.getDisassembler();
        set.getDebuggableState();
        EXPECT_EQ(set.getSemihosting().getEventHandler(), set.getBreakpoint().getEventHandler());
    }
    const std::vector<std::string> expected = {"checkpoint", "semihosting", "debuggable state", "disassembler",
                                               "table",      "execution",   "step",             "image callback",
                                               "image",      "memory",      "breakpoint",       "resource"};
    EXPECT_EQ(expected, destroyed);
    EXPECT_EQ(nullptr, instance.getEventAddOn());
}

TEST_F(AddOnSetTest, ASetWithOnlyTheEventAddOnDestroysOnlyThat)
{
    destroyed.clear();
    {
        LoggingSet set(instance);
        EXPECT_NE(nullptr, instance.getEventAddOn());
    }
    EXPECT_TRUE(destroyed.empty());
    EXPECT_EQ(nullptr, instance.getEventAddOn());
}

} // namespace
} // namespace r0main
} // namespace nerio
