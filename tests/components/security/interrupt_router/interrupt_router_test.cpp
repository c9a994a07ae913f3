// The interrupt router from outside: routing, list loading, reset and
// lockdown, and its register window with the lockdown and tamper rules.

#include "components/security/interrupt_router/interrupt_router.h"
#include "components/security/interrupt_router/interrupt_router_factory.h"
#include "tests/bus/mapper/mapper_test_support.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using Interrupt_Router_NS::Interrupt_Router;

pv::Bus& bus(ke::Port* port) { return *dynamic_cast<pv::Bus*>(port); }

struct Line {
    void attach(ke::Port& port)
    {
        signal.setValue.bind<&Line::onValue>(this);
        signal.connect(port);
    }
    void onValue(ke::Signal::State s) { levels.push_back(s); }
    ke::Signal signal;
    std::vector<ke::Signal::State> levels;
};

struct RouterBench {
    explicit RouterBench(ke::Params params = ke::Params())
    {
        ke::ComponentFactory* factory = Interrupt_Router_Factory::create();
        component.reset(factory->instantiate("top:router", nullptr, params));
        factory->release();
        router = dynamic_cast<Interrupt_Router*>(component.get());
        messages.reset(new mappertest::MessageSink(*component));
        window.reset(new mappertest::Sender(bus(router->findPort("pvbus_s"))));
        for (uint32_t k = 0; k < 3; ++k)
            for (uint32_t i = 0; i < 8; ++i)
                lines[k][i].attach(*router->findPortArrayElement("out_interrupts" + std::to_string(k), i));
        tamper.attach(*router->findPort("tamper_interrupt"));
        reset.connect(*router->findPort("reset_signal"));
        lockdown.connect(*router->findPort("lockdown"));
        for (uint32_t i = 0; i < 8; ++i)
            inputs[i].connect(*router->findPortArrayElement("shared_interrupt", i));
    }
    pv::Tx_Result write(uint32_t offset, uint32_t value, uint32_t master = 0)
    {
        pv::AccessBuffer record;
        record.data = reinterpret_cast<uint8_t*>(&value);
        record.accessSize = 2;
        pv::TransactionAttributes a;
        a.identifier = static_cast<int32_t>(master);
        return window->send<pv::AccessWrite>(offset, record, a);
    }
    uint32_t read(uint32_t offset, uint32_t master = 0)
    {
        uint32_t value = 0;
        pv::TransactionAttributes a;
        a.identifier = static_cast<int32_t>(master);
        window->read(offset, &value, a);
        return value;
    }
    // Which of lines i of ICIs 0-2 took a call, then forgotten.
    std::vector<int> driven(uint32_t i)
    {
        std::vector<int> out;
        for (int k = 0; k < 3; ++k) {
            if (!lines[k][i].levels.empty())
                out.push_back(k);
            lines[k][i].levels.clear();
        }
        return out;
    }
    std::vector<std::string> texts()
    {
        std::vector<std::string> out;
        for (auto& m : messages->messages)
            out.push_back(m.first);
        messages->messages.clear();
        return out;
    }

    std::unique_ptr<ke::ComponentBase> component;
    Interrupt_Router* router = nullptr;
    std::unique_ptr<mappertest::MessageSink> messages;
    std::unique_ptr<mappertest::Sender> window;
    Line lines[3][8];
    Line tamper;
    ke::Signal reset, lockdown;
    ke::Signal inputs[8];
};

ke::Params defaults(uint32_t shared = 11)
{
    ke::Params p;
    p["num_shd_int"] = std::to_string(shared);
    p["num_ici"] = "3";
    p["ici_dst"] = "3,3,3,7,7,7,7,7,7,6,6,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0";
    p["ici_en"] = "1,1,1,1,1,1,1,1,1,1,1,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0";
    return p;
}

TEST(InterruptRouter, RoutesByDestinationAndEnable)
{
    RouterBench b(defaults());
    // Before the first reset: 15 AND 15, every ICI below num_ici.
    b.inputs[3].setValue(ke::Signal::Set);
    EXPECT_EQ(b.driven(3), (std::vector<int>{0, 1, 2}));
    b.reset.setValue(ke::Signal::Set);
    b.inputs[0].setValue(ke::Signal::Set);
    EXPECT_EQ(b.driven(0), (std::vector<int>{0}));
    b.inputs[3].setValue(ke::Signal::Set);
    EXPECT_EQ(b.driven(3), (std::vector<int>{0}));
    EXPECT_TRUE(b.write(0x10C, 3).isOK());
    EXPECT_TRUE(b.write(0x104, 7).isOK());
    b.inputs[3].setValue(ke::Signal::Clear);
    EXPECT_EQ(b.driven(3), (std::vector<int>{0, 1, 2}));
    b.inputs[3].setValue(ke::Signal::Clear); // passed on again
    EXPECT_EQ(b.driven(3), (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(b.read(0xFB0), 0x0002000Au);
}

TEST(InterruptRouter, ListsTakeDecimalOrHexAndStopAtOtherText)
{
    struct Case {
        const char* why;
        const char* list;
        std::vector<uint32_t> first; // records 0-3; 15 is what the reset left
        const char* unread;          // the text a warning names, or none
    };
    const Case cases[] = {
        {"the host's lists", "0x3,0x3,0x7", {3, 3, 7, 15}, nullptr},
        {"a blank after a comma", "3, 3,3", {3, 3, 3, 15}, nullptr},
        {"a comma and blanks at the end", "3,3, \t", {3, 3, 15, 15}, nullptr},
        {"a blank before a comma ends the list", "3 ,3,3", {3, 15, 15, 15}, ",3,3"},
        {"a word ends the list", "5,x,7", {5, 15, 15, 15}, "x,7"},
        {"a leading zero is still decimal", "010,3,3", {10, 3, 3, 15}, nullptr},
        {"8 and 9 after a leading zero are decimal digits", "08,3,3", {8, 3, 3, 15}, nullptr},
        // Other text right after a number: nothing of that entry is stored.
        {"no size suffix", "1k,3", {15, 15, 15, 15}, "1k,3"},
        {"a word after a number", "3,12abc,5", {3, 15, 15, 15}, "12abc,5"},
        {"hexadecimal digits of either case", "0x1F,0xff,12", {31, 255, 12, 15}, nullptr},
        {"only a lower-case 0x starts hexadecimal", "0X3,3", {15, 15, 15, 15}, "0X3,3"},
        {"no binary prefix", "0b1,3", {15, 15, 15, 15}, "0b1,3"},
        {"0x without a digit is no number", "0x,5", {15, 15, 15, 15}, "0x,5"},
        {"the same after other entries", "3,0X3", {3, 15, 15, 15}, "0X3"},
        {"no sign", "-1,3", {15, 15, 15, 15}, "-1,3"},
        {"two commas end the list", "3,,3", {3, 15, 15, 15}, ",3"},
        {"the largest 32-bit numbers", "4294967295,0xFFFFFFFF,000000000004", {4294967295u, 4294967295u, 4, 15},
         nullptr},
        {"a decimal number beyond 32 bits ends the list", "7,4294967296,3", {7, 15, 15, 15}, "4294967296,3"},
        {"a hexadecimal number beyond 32 bits ends the list", "7,0x100000000,3", {7, 15, 15, 15},
         "0x100000000,3"},
        {"a number beyond 64 bits ends the list", "7,18446744073709551617,3", {7, 15, 15, 15},
         "18446744073709551617,3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.why) + ": \"" + c.list + "\"");
        ke::Params p = defaults();
        p["ici_dst"] = c.list;
        RouterBench b(p);
        b.reset.setValue(ke::Signal::Set);
        std::vector<uint32_t> first;
        for (uint32_t i = 0; i < 4; ++i)
            first.push_back(b.router->shdIntInfo(i));
        EXPECT_EQ(first, c.first);
        std::vector<std::string> warnings;
        if (c.unread != nullptr)
            warnings.push_back(std::string("Interrupt_Router: ici_dst ends at \"") + c.unread +
                               "\", which is not a 32-bit number; the entries from there on are not read\n");
        EXPECT_EQ(b.texts(), warnings);
        b.reset.setValue(ke::Signal::Set);
        EXPECT_TRUE(b.texts().empty()) << "said once";
    }
    {
        // Each list is named on its own.
        ke::Params p = defaults();
        p["ici_dst"] = "3,abc";
        p["ici_en"] = "1;1";
        RouterBench b(p);
        b.reset.setValue(ke::Signal::Set);
        EXPECT_EQ(b.texts(), (std::vector<std::string>{
                                 "Interrupt_Router: ici_dst ends at \"abc\", which is not a 32-bit number; the "
                                 "entries from there on are not read\n",
                                 "Interrupt_Router: ici_en ends at \"1;1\", which is not a 32-bit number; the entries "
                                 "from there on are not read\n"}));
    }
    ke::Params p = defaults();
    std::string long_list;
    for (int i = 0; i < 429; ++i)
        long_list += "1,";
    p["ici_en"] = long_list;
    RouterBench b(p);
    b.reset.setValue(ke::Signal::Set);
    EXPECT_EQ(b.texts(), (std::vector<std::string>{
                             "Write error: Array size can be max upto the NUM_INTERRUPTS\nThe content of the array is "
                             "undefined\n"}));
    EXPECT_EQ(b.router->shdIntCfg(1), 15u);
}

TEST(InterruptRouter, DiagnosticsPrintOneLinePerIci)
{
    ke::Params p = defaults();
    p["diagnostics"] = "4";
    RouterBench b(p);
    b.reset.setValue(ke::Signal::Set);
    testing::internal::CaptureStdout();
    b.inputs[3].setValue(ke::Signal::Set);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(out,
              "Interrupt_Router::setOutInterrupts(): ICI: 0, Interrupt Num: 3, Interrupt Route: 0x1, Signal State: Set\n"
              "Interrupt_Router::setOutInterrupts(): ICI: 1, Interrupt Num: 3, Interrupt Route: 0x1, Signal State: Set\n"
              "Interrupt_Router::setOutInterrupts(): ICI: 2, Interrupt Num: 3, Interrupt Route: 0x1, Signal State: "
              "Set\n");
}

TEST(InterruptRouter, MendedLimitsWarnAndHold)
{
    ke::Params p;
    p["num_shd_int"] = "500";
    p["num_ici"] = "20";
    // Said while it is built, before any handler listens: on standard output.
    testing::internal::CaptureStdout();
    RouterBench b(p);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("WARNING: Interrupt_Router: num_shd_int 500 exceeds 428, using 428\n"), std::string::npos);
    EXPECT_NE(out.find("WARNING: Interrupt_Router: num_ici 20 exceeds 16, using 16\n"), std::string::npos);
    EXPECT_EQ(b.read(0xFB0), 0x000F01ABu);
}

TEST(InterruptRouter, LockdownControlAndTheInput)
{
    RouterBench b(defaults());
    b.reset.setValue(ke::Signal::Set);
    EXPECT_EQ(b.read(0x000), 1u);
    EXPECT_TRUE(b.write(0x010, 1).isOK());
    EXPECT_EQ(b.read(0x010), 0u);
    EXPECT_TRUE(b.write(0x010, 7).isOK());
    EXPECT_EQ(b.read(0x010), 3u);
    b.lockdown.setValue(ke::Signal::Set);
    EXPECT_EQ(b.read(0x010), 7u);
    EXPECT_EQ(b.write(0x010, 0).status, 2u);
    EXPECT_EQ(b.read(0xE90), 0x80000040u);
    EXPECT_EQ(b.texts().back(),
              "Write error:ld_ctrl.reg_data.LOCK is not updateable when lockdown state is Partial/Full\n");
    // Mended: bit 2 follows the input alone, through a reset too.
    b.reset.setValue(ke::Signal::Set);
    EXPECT_EQ(b.read(0x010), 4u);
    EXPECT_TRUE(b.write(0x010, 3).isOK());
    EXPECT_EQ(b.read(0x010), 7u);
    EXPECT_EQ(b.write(0x010, 0).status, 2u); // lockdown not undone
    b.lockdown.setValue(ke::Signal::Clear);
    EXPECT_TRUE(b.write(0x010, 0).isOK());
    EXPECT_EQ(b.read(0x010), 0u);
}

TEST(InterruptRouter, PartialAndFullStatesWithLocks)
{
    RouterBench b(defaults());
    b.reset.setValue(ke::Signal::Set);
    ASSERT_TRUE(b.write(0x010, 2).isOK());
    EXPECT_EQ(b.write(0x000, 0).status, 2u); // INT_RTR_CTRL refused in state 2
    EXPECT_EQ(b.read(0xE90), 0x80000000u);
    ASSERT_TRUE(b.write(0x010, 3).isOK());
    EXPECT_TRUE(b.write(0x000, 1).isOK()); // taken in state 3
    ASSERT_TRUE(b.write(0x010, 2).isOK());
    ASSERT_TRUE(b.write(0x10C, 0x00010005).isOK());
    EXPECT_EQ(b.read(0x10C), 5u);
    EXPECT_TRUE(b.write(0x108, 0x80000000).isOK()); // LOCK set in state 2
    EXPECT_EQ(b.write(0x104, 7).status, 2u);
    EXPECT_EQ(b.write(0x108, 0).status, 2u);
    ASSERT_TRUE(b.write(0x010, 0).isOK());
    EXPECT_EQ(b.write(0x104, 7).status, 2u); // LOCK still set
    EXPECT_TRUE(b.write(0x108, 0).isOK());
    EXPECT_TRUE(b.write(0x104, 0xF).isOK());
    EXPECT_EQ(b.read(0x104), 7u); // AND SHD_INT_INFO[5]
    ASSERT_TRUE(b.write(0x108, 0x80000000).isOK());
    b.reset.setValue(ke::Signal::Set);
    EXPECT_EQ(b.router->shdIntLctrl(5), 0x80000000u); // only element 0 is restored
    // Tamper status: kept first offset, bit 30 for the next; the rw_access master clears.
    EXPECT_EQ(b.read(0xE90, 5), 0u);
    EXPECT_EQ(b.texts().back(), "Read error: int_rtr_tmp_st.reg_data cannot be accessed by master with ID:\n5\n");
    EXPECT_EQ(b.read(0xE90), 0x80003A40u);
    b.write(0xE90, 0, 5);
    EXPECT_EQ(b.read(0xE90), 0xC0003A40u);
    b.tamper.levels.clear();
    EXPECT_TRUE(b.write(0xE90, 0xC0000000).isOK());
    EXPECT_EQ(b.read(0xE90), 0u);
    ASSERT_EQ(b.tamper.levels.size(), 1u);
    EXPECT_EQ(b.tamper.levels[0], ke::Signal::Clear);
    // A refusal aborts only while INT_RTR_CTRL is 1.
    ASSERT_TRUE(b.write(0x000, 0).isOK());
    EXPECT_TRUE(b.write(0xE90, 0, 5).isOK());
}

TEST(InterruptRouter, AccessesOutsideTheRules)
{
    RouterBench b(defaults());
    b.reset.setValue(ke::Signal::Set);
    uint32_t value = 0;
    pv::AccessBuffer record;
    record.data = reinterpret_cast<uint8_t*>(&value);
    record.accessSize = 1;
    EXPECT_EQ(b.window->send<pv::AccessRead>(0x000, record).status, 2u);
    EXPECT_EQ(b.window->read(0x102, &value).status, 2u);
    EXPECT_TRUE(b.write(0xFE0, 1).isOK());
    EXPECT_EQ(b.texts(), (std::vector<std::string>{"Write access error: Invalid address 0xfe0\n"}));
    EXPECT_EQ(b.read(0xFE0), 0x00u);
    EXPECT_EQ(b.read(0xFE4), 0xE0u);
    EXPECT_EQ(b.read(0xFE8), 0x0Au);
    EXPECT_EQ(b.read(0xFD0), 0x07u);
    EXPECT_EQ(b.read(0xFFC), 0xB1u);
    ASSERT_TRUE(b.write(0x10C, 11).isOK()); // sel = num_shd_int
    EXPECT_TRUE(b.write(0x104, 1).isOK());
    EXPECT_EQ(b.texts(), (std::vector<std::string>{"Write error: shd_int_sel.reg_data > NUM_SHD_INT. "
                                                  "shd_int_cfg[shd_int_sel.reg_data].reg_data fields are RAZ/WI\n"}));
    ke::Params p = defaults();
    p["lde_lvl"] = "1";
    RouterBench one(p);
    one.reset.setValue(ke::Signal::Set);
    one.texts();
    EXPECT_TRUE(one.write(0x108, 0x80000000).isOK());
    EXPECT_EQ(one.read(0x108), 0u);
    EXPECT_EQ(one.texts(), (std::vector<std::string>{
                               " Shared Interrupt Lockdown Interface not available for LDE_LVL other than two\n"}));
}

} // namespace
