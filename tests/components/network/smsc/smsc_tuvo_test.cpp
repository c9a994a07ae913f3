// The debug view of the controller's registers.

#include "components/network/smsc/smsc_tuvo.h"
#include "tests/components/network/smsc/smsc_rig.h"

#include <gtest/gtest.h>

namespace {

using namespace smsctest;

// Finds the debug view through the component map and wraps its calls by register name. Every read
// and write checks that the view answers 0.
struct View {
    explicit View(Rig& r) : rig(r), view(*static_cast<SMSC_TUVO*>(findView(r))) {}
    static zv::TUVOInterface* findView(Rig& r)
    {
        ke::Component::TUVOMap map;
        r.smsc->populateTUVOMap(map, "");
        return map.empty() ? nullptr : dynamic_cast<zv::TUVOInterface*>(map.begin()->second);
    }
    // Answers a register's tag by its name, so the tests hold no tag numbers. An unknown name
    // fails the test, which then goes on with tag 0.
    uint32_t id(const std::string& name)
    {
        const auto& entries = view.getRegisterEntries();
        for (uint32_t i = 0; i < entries.size(); ++i)
            if (entries[i]->name == name)
                return entries[i]->tag;
        ADD_FAILURE() << name;
        return 0;
    }
    // The preset is in the variable before the call: if it comes back unchanged, the view stored
    // nothing.
    uint32_t read(const std::string& name, uint32_t preset = 0)
    {
        uint32_t value = preset;
        EXPECT_EQ(view.readRegister(id(name), &value, false), 0);
        return value;
    }
    void write(const std::string& name, uint32_t value) { EXPECT_EQ(view.writeRegister(id(name), &value, true), 0); }
    Rig& rig;
    SMSC_TUVO& view;
};

TEST(SMSCDebugView, RegistersInFourGroups)
{
    Rig rig;
    View v(rig);
    const auto& entries = v.view.getRegisterEntries();
    ASSERT_EQ(entries.size(), 29u);
    EXPECT_EQ(entries.front()->group, "Bank0");
    EXPECT_EQ(entries.back()->name, "BANK");
    EXPECT_EQ(entries.back()->group, "Bank3");
    EXPECT_EQ(entries[6]->group, "Bank1");
    EXPECT_EQ(entries[13]->group, "Bank2");
}

TEST(SMSCDebugView, ReadsWithoutMovingThePointer)
{
    Rig rig;
    View v(rig);
    rig.bank(2);
    EXPECT_EQ(v.read("BANK"), 0x3302u);
    const uint32_t packet = rig.allocate();
    rig.wr(PNR, packet);
    // The shift binds before the or, so ALLOCATED lands from bit 8 up and the packet number stays
    // below it.
    EXPECT_EQ(v.read("PNR"), packet | rig.rd(ALLOCATED) << 8);
    rig.wr(POINTER, 0x4000, 2);
    rig.wr(DATA, 0xAB);
    rig.wr(POINTER, 0x4000, 2);
    rig.rd(DATA);
    const uint32_t pointer = rig.rd(POINTER, 2);
    // Read twice: a debug read that moved the pointer could pass once, but would show in the
    // second value or in the pointer compared below.
    EXPECT_EQ(v.read("DATA"), 0xABABu);
    EXPECT_EQ(v.read("DATA"), 0xABABu);
    EXPECT_EQ(rig.rd(POINTER, 2), pointer);

    v.write("INTERRUPT_MASK", 0x08);
    EXPECT_EQ(rig.rd(INTERRUPT_MASK), 0x08u);
    v.write("DATA", 0x11);
    // The pointer goes back to 0 so that the same byte is read again: still 0xAB, not 0x11.
    rig.wr(POINTER, 0x0000, 2);
    EXPECT_EQ(rig.rd(DATA), 0xABu) << "DATA writes nothing";
}

TEST(SMSCDebugView, DisabledLeavesThePreset)
{
    ke::Params params;
    Rig rig(params);
    View v(rig);
    // The read still answers 0, which `read` checks; only the value is left alone.
    EXPECT_EQ(v.read("CONFIG", 0xDEAD), 0xDEADu);
    v.write("INTERRUPT_MASK", 0x08);
    EXPECT_EQ(rig.core().storedByte(SMSCcore::interruptMaskIndex), 0u);
}

} // namespace
