// The tap device's cases, run by a root without a right they take, as a
// container's root runs them: without CAP_NET_ADMIN (the device) or
// CAP_SYS_ADMIN (the namespaces it is made in) each skips naming it.
#include "tests/host/capabilities.h"

#include <gtest/gtest.h>

namespace tapwithoutaright {
namespace {

class TapWithoutTheRight : public testing::TestWithParam<hosttest::CasesNeedingARight> {};

TEST_P(TapWithoutTheRight, EachCaseSkipsNamingIt)
{
    hosttest::expectTheCasesWithoutTheRight(GetParam());
}

INSTANTIATE_TEST_SUITE_P(
    EachRight, TapWithoutTheRight,
    testing::Values(hosttest::CasesNeedingARight{"TapNamespace.*", CAP_NET_ADMIN, {"TapNamespace"}},
                    hosttest::CasesNeedingARight{"TapNamespace.*", CAP_SYS_ADMIN, {"TapNamespace"}}));

} // namespace
} // namespace tapwithoutaright
