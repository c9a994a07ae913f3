// The unit: trace sources, published ports, unused lines, per-frame reset,
// the factory, NUM_CH above the frames' size.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "components/mailbox/mailov2_component_factory.h"
#include "framework/component_factory.h"
#include "framework/trace/component_trace.h"
#include "tests/components/mailbox/mailbox_fixture.h"

using mailotest::Unit;
using mailotest::unitParams;

TEST(MessageHandlingUnitV2, FourteenTraceSourcesSenderFirst)
{
    Unit u(unitParams(1, 1));
    const char* base[] = {"MemoryMapped_Read",
                          "MemoryMapped_Write",
                          "ArchMsg.Warning.MemoryMapped_ReadWriteOnlyReg",
                          "ArchMsg.Warning.MemoryMapped_WriteReadOnlyReg",
                          "ArchMsg.Warning.MemoryMapped_ReadReserved",
                          "ArchMsg.Warning.MemoryMapped_WriteReserved",
                          "ArchMsg.Warning.MemoryMapped_AccessAborted"};
    ke::ComponentTrace& trace = u.unit->debugView().getComponentTrace();
    std::set<std::string> expected, shown;
    for (const char* prefix : {"SEND_", "RECV_"})
        for (const char* name : base)
            expected.insert(std::string(prefix) + name);
    for (uint32_t i = 0; i < trace.getTraceSourceCount(); ++i)
        shown.insert(trace.getTraceSource(i)->getName());
    EXPECT_EQ(trace.getTraceSourceCount(), 14u);
    EXPECT_EQ(shown, expected);
    // Registered sender first, in the interface's order.
    EXPECT_EQ(std::string(u.unit->senderInterface().readTrace.getName()), "SEND_MemoryMapped_Read");
    EXPECT_EQ(std::string(u.unit->receiverInterface().abortTrace.getName()),
              "RECV_ArchMsg.Warning.MemoryMapped_AccessAborted");
}

TEST(MessageHandlingUnitV2, PortsFromResetSndToTheLastSenderLine)
{
    Unit u(unitParams(1, 0));
    const auto& ports = u.unit->getPorts();
    ASSERT_FALSE(ports.empty());
    EXPECT_NE(ports.find("reset_snd"), ports.end());
    EXPECT_NE(ports.find("mailo_snd_irq[123]"), ports.end());
    // Nothing is bound on the power channel: a request gets the port's own answer.
    auto found = ports.find("qchannel_mailo_pwr");
    ASSERT_NE(found, ports.end());
    EXPECT_EQ(u.unit->qchannel_mailo_pwr.prequest(8), 1u);
}

TEST(MessageHandlingUnitV2, LinesAboveNumChStayStill)
{
    Unit u(unitParams(4, 1));
    mailotest::Line high;
    u.unit->mailo_irq[4].connect(high.port);
    u.handshake();
    for (uint64_t ch = 0; ch < 4; ++ch)
        u.sndWrite(0x00C + 0x20 * ch, 1);
    EXPECT_EQ(high.calls, 0);
    EXPECT_EQ(u.recIrq[3].state, ke::Signal::Set);
}

TEST(MessageHandlingUnitV2, EachResetClearsItsOwnSideAndTheControlResetNothing)
{
    Unit u(unitParams(1, 1));
    u.handshake();
    u.sndWrite(0x00C, 0x1);
    u.unit->getControlPort().reset(0);
    EXPECT_EQ(u.sndRead(0x000), 0x1u);
    EXPECT_EQ(u.recRead(0x000), 0x1u);
    u.resetSnd.setValue(ke::Signal::Set);
    EXPECT_EQ(u.unit->senderFrame().ch_st[0], 0u);
    EXPECT_EQ(u.recRead(0x000), 0x1u);
}

TEST(MessageHandlingUnitV2, NumChAboveTheFramesIsTakenAs124WithAWarning)
{
    testing::internal::CaptureStdout();
    Unit u(unitParams(200, 1));
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("WARNING: Mailov2 top.mailo: NUM_CH 200 exceeds 124, using 124"), std::string::npos) << out;
    EXPECT_EQ(u.sndRead(0xF80), 124u);
    EXPECT_NE(u.unit->senderFrame().find(0x20 * 123), nullptr);
}

TEST(MessageHandlingUnitV2, FactoryBuildsTheUnitAndOneReleaseFreesIt)
{
    ke::ComponentFactory* factory = Mailov2ComponentFactory::create();
    fakeenv::Environment env;
    ke::ComponentBase* unit = factory->instantiate("mailo", &env.context, unitParams(1, 1));
    ASSERT_NE(unit, nullptr);
    EXPECT_NE(dynamic_cast<Mailov2NS::MessageHandlingUnitV2*>(unit), nullptr);
    delete unit;
    factory->release();
}

TEST(MessageHandlingUnitV2, DebugViewDeclaresEachFramesRowsInOffsetOrderUnderDefault)
{
    Unit u(unitParams(1, 1));
    const auto& entries = u.unit->debugView().getRegisterEntries();
    // Sender: 5 channel rows, 4 combined, 7 access rows with mailo_cfg, 11 identification; receiver: 6 + 4 + 4 + 11.
    ASSERT_EQ(entries.size(), 27u + 25u);
    EXPECT_EQ(entries.front()->name, "ch_st");
    EXPECT_EQ(entries[1]->name, "ch_set");
    EXPECT_EQ(entries[26]->name, "component_id_3");
    EXPECT_EQ(entries[27]->name, "ch_st");
    EXPECT_EQ(entries[28]->name, "ch_st_msk");
    for (const auto& e : entries)
        EXPECT_EQ(e->group, "Default");

    // Each register reaches its own frame with its offset.
    u.unit->receiverFrame().ch_st[0] = 0x42;
    uint64_t words[1] = {0};
    EXPECT_EQ(u.unit->debugView().RegisterRead(27, words, false), eslapi::TUVO_STATUS_OK);
    EXPECT_EQ(words[0], 0x42u);
}
