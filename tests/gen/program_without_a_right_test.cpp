// The program's cases that need a right beyond being root, each run by a
// root without it, as a container's root runs them: a mount namespace, a
// security.* or trusted.* attribute (CAP_SYS_ADMIN), chattr +a and +i
// (CAP_LINUX_IMMUTABLE), strace -P on another user's program and a look
// at where its descriptors lead (CAP_SYS_PTRACE) skip naming the right.
#include "tests/host/capabilities.h"

#include <gtest/gtest.h>

namespace programwithoutaright {
namespace {

class ProgramWithoutTheRight : public testing::TestWithParam<hosttest::CasesNeedingARight> {};

TEST_P(ProgramWithoutTheRight, EachCaseThatNeedsItSkipsNamingIt)
{
    hosttest::expectTheCasesWithoutTheRight(GetParam());
}

using hosttest::CasesNeedingARight;

// The rows that need the right, and a few beside them that do not.
INSTANTIATE_TEST_SUITE_P(
    EachRight, ProgramWithoutTheRight,
    testing::Values(
        CasesNeedingARight{"EachRefused/ProgramStreamRelease.*", CAP_SYS_ADMIN, {"no /dev/null", "no task folder"},
                           "no "},
        CasesNeedingARight{"EachImage/ProgramFlashSaveKeepsTheAccess.*", CAP_SYS_ADMIN, {"security.*"}, "security.*"},
        CasesNeedingARight{"ProgramDashboard.WithoutSDL*:ProgramDashboard.DisabledItLoadsNoSDL", CAP_SYS_ADMIN,
                           {"SDL"}},
        CasesNeedingARight{"AnotherUser.WhereNoFolderLetsTheCopyRunItIsUnavailableSayingWhy", CAP_SYS_ADMIN,
                           {"WhereNoFolder"}},
        CasesNeedingARight{"ProgramLogEmptying.AnAppendOnlyOrImmutableLogKeepsWhatItHeld", CAP_LINUX_IMMUTABLE,
                           {"AppendOnly"}},
        CasesNeedingARight{"EachChange/ProgramFlashSaveInPlaceWhileItsNameChanges.*", CAP_SYS_PTRACE,
                           {"at the open"}, "at the open, as another user"},
        CasesNeedingARight{"EachChange/ProgramFlashSaveWhileItsNameChanges.*", CAP_SYS_PTRACE, {"after its last look"},
                           "after its last look, as another user"},
        CasesNeedingARight{"EachImage/ProgramFlashSaveKeepsTheAccess.*", CAP_SYS_PTRACE,
                           {"TwoEndSignalsDuringTheSave"}, ": in place"},
        CasesNeedingARight{"EachWayOfSaving/ProgramSecondSignalDuringASave.*", CAP_SYS_PTRACE, {"AsAnotherUser"},
                           "as another user"}));

} // namespace
} // namespace programwithoutaright
