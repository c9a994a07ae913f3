/*
 * Checks which behaviours three debug protocol ports offer, in which order, and that a call
 * crosses a connection. behaviourNames walks a port by index, so comparing with a literal list
 * catches an added, dropped, renamed or moved behaviour alike. The last test binds a method on one
 * port, connects a second port to it and calls through the second.
 */
#include "framework/debug/tuvo_protocol.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/debug/sim_execution_control_protocol_kelvor.h"
#include "framework/debug/user_tuvo_implementation_protocol.h"

namespace {

std::vector<std::string> behaviourNames(const ke::Port& port)
{
    std::vector<std::string> names;
    for (std::size_t i = 0; i < port.getBehaviourCount(); ++i)
        names.push_back(port.getBehaviourName(i));
    return names;
}

// Ports pair by behaviour name, so the names and their order are the protocol.
TEST(DebugProtocols, BehavioursInProtocolOrder)
{
    ke::TUVOProtocol tuvo;
    EXPECT_EQ(behaviourNames(tuvo),
              (std::vector<std::string>{"GetParameters", "GetParameterInfo", "GetParameterValues", "SetParameters",
                                        "GetInstructionCount", "GetCycleCount", "LoadApplicationFile", "GetProperty",
                                        "GetApplicationsAndCommandLineParams", "simShutdown", "tuvoRefresh"}));
    ke::SimExecutionControlProtocolKelvor sim;
    EXPECT_EQ(behaviourNames(sim), (std::vector<std::string>{"stop", "stopAndFatalError", "simShutdown", "simMessage",
                                                             "simKilled", "getGlobalInterface"}));
    ke::UserTUVOImplementationProtocol user;
    EXPECT_EQ(behaviourNames(user),
              (std::vector<std::string>{"TUVOBptGetList", "TUVOBptRead", "TUVOBptSet", "TUVOBptClear",
                                        "TUVOBptConfigure", "TUVOModifyTargetFeatures", "TUVOGetDisassembler",
                                        "TUVOExecSingleStep", "callbackModeChange", "TUVOGetInstructionCount",
                                        "TUVOGetCycleCount"}));
}

TEST(DebugProtocols, TheDebugObjectCallsWhatTheComponentBinds)
{
    struct Component {
        eslapi::TUVOReturn_t count(uint64_t& n)
        {
            n = 1234;
            return 0;
        }
    } component;
    ke::TUVOProtocol componentSide;
    // The method takes its argument by reference, so the 1234 it writes must arrive in the
    // caller's n as well as the status 0 in the return value.
    componentSide.GetInstructionCount.bind<&Component::count>(&component);
    ke::TUVOProtocol debugObjectSide;
    debugObjectSide.connect(componentSide);
    uint64_t n = 0;
    ASSERT_FALSE(debugObjectSide.GetInstructionCount.isUnbound());
    EXPECT_EQ(debugObjectSide.GetInstructionCount(n), 0u);
    EXPECT_EQ(n, 1234u);
    // The component bound nothing here, and connecting does not change that. A caller can thus
    // tell a missing behaviour by isUnbound before calling it.
    EXPECT_TRUE(debugObjectSide.GetCycleCount.isUnbound());
}

} // namespace
