// The scenarios in a network namespace of their own, run by a root without
// the rights it takes in the machine's user namespace (CAP_SYS_ADMIN,
// CAP_NET_ADMIN), as a container's root runs them: they make it in a user
// namespace of their own, as an ordinary user does, and run whole.
#include "tests/host/capabilities.h"

#include <gtest/gtest.h>

namespace endtoendwithoutaright {
namespace {

class NetworkNamespaceWithoutTheRight : public testing::TestWithParam<hosttest::CasesNeedingARight> {};

TEST_P(NetworkNamespaceWithoutTheRight, TheScenariosRunAnotherWay)
{
    hosttest::expectTheCasesWithoutTheRight(GetParam());
}

const char* const k_scenarios =
    "NetworkKernelTarget.FragmentedDatagramsGoEachWayWhole:NetworkEndToEnd.DnsThroughTheGatewayReachesAServerOnLoopbackPort53";

INSTANTIATE_TEST_SUITE_P(EachRight, NetworkNamespaceWithoutTheRight,
                         testing::Values(hosttest::CasesNeedingARight{k_scenarios, CAP_SYS_ADMIN, {}},
                                         hosttest::CasesNeedingARight{k_scenarios, CAP_NET_ADMIN, {}}));

} // namespace
} // namespace endtoendwithoutaright
