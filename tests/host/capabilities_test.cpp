// The rights a case needs beyond being root (tests/host/capabilities.h):
// what the helper says the thread holds is the effective set the kernel
// shows, in a child that gave some rights up as in one that holds them
// all; a right given up is named with what the case needs it for, and is
// gone from what the child runs too; a mount namespace refused for want of
// the right names the right, one a seccomp filter refuses names the
// filter. Then this program's cases that need a right, run by a root
// without it: each skips naming it, and none fails.
#include "tests/host/capabilities.h"
#include "tests/host/bounded_child.h"
#include "tests/host/real_tools.h"
#include "tests/host/small_file_system.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <ostream>
#include <string>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <unistd.h>
#include <vector>

namespace capabilitiestest {
namespace {

const int k_cannotHoldRights = 77;

// The highest capability the kernel knows.
int lastCapability()
{
    int last = -1;
    std::ifstream("/proc/sys/kernel/cap_last_cap") >> last;
    return last;
}

// The effective set as /proc/self/status shows it (CapEff, in hex).
uint64_t effectiveSetShown()
{
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.compare(0, 7, "CapEff:") == 0)
            return std::stoull(line.substr(7), nullptr, 16);
    ADD_FAILURE() << "no CapEff line in /proc/self/status";
    return 0;
}

// Takes `capability` out of the thread's effective set alone: it stays
// permitted, so the thread could take it back.
void leaveEffective(int capability)
{
    struct __user_cap_header_struct header {};
    header.version = _LINUX_CAPABILITY_VERSION_3;
    struct __user_cap_data_struct data[_LINUX_CAPABILITY_U32S_3] {};
    ASSERT_EQ(0, ::syscall(SYS_capget, &header, data)) << std::strerror(errno);
    data[capability / 32].effective &= ~(1u << (capability % 32));
    ASSERT_EQ(0, ::syscall(SYS_capset, &header, data)) << std::strerror(errno);
}

// Runs `body` in a bounded child that holds every right it may have: root
// as it is, or, for another user, root of a user namespace of its own.
// Skips the case, saying why, where no such child can be had, or where it
// lacks `needed` (-1: none), which it holds for `what`.
template <class Body>
void inAChildThatHoldsTheRights(int needed, const char* what, Body body)
{
    const hosttest::ChildOutput child = hosttest::outputOfABoundedChild([&] {
        std::string why = hosttest::smallfs::becomeRootOfOwnNamespace();
        if (why.empty() && needed >= 0)
            why = hosttest::missingCapability(needed, what);
        if (!why.empty()) {
            std::printf("%s", why.c_str());
            std::fflush(stdout);
            ::_exit(k_cannotHoldRights);
        }
        body();
        std::fflush(nullptr);
        ::_exit(testing::Test::HasFailure() ? 1 : 0);
    });
    if (child.exitCode == k_cannotHoldRights)
        GTEST_SKIP() << child.out;
    EXPECT_EQ(0, child.exitCode) << child.out << child.err;
}

// Every capability, before and after some are taken out of the effective
// set alone (from both words of the set, the last there is among them):
// held exactly where CapEff has its bit.
TEST(Capabilities, WhatIsHeldIsTheEffectiveSetTheKernelShows)
{
    const int last = lastCapability();
    ASSERT_GE(last, CAP_AUDIT_READ);
    inAChildThatHoldsTheRights(-1, "", [last] {
        const auto expectAsShown = [last](const char* when) {
            SCOPED_TRACE(when);
            const uint64_t shown = effectiveSetShown();
            for (int capability = 0; capability <= last; ++capability)
                EXPECT_EQ((shown >> capability & 1u) != 0, hosttest::holdsCapability(capability))
                    << hosttest::capabilityName(capability);
        };
        expectAsShown("as the child began");
        EXPECT_TRUE(hosttest::holdsCapability(CAP_SETUID)) << "a holder of the rights without CAP_SETUID";
        for (const int capability : {CAP_CHOWN, CAP_SYS_ADMIN, CAP_SETFCAP, CAP_MAC_ADMIN, last})
            leaveEffective(capability);
        expectAsShown("with some out of the effective set");
        EXPECT_FALSE(hosttest::holdsCapability(CAP_SYS_ADMIN)) << "a permitted right is not held";
        EXPECT_FALSE(hosttest::holdsCapability(last + 1));
        EXPECT_FALSE(hosttest::holdsCapability(-1));
    });
}

struct GivenUp {
    int capability;
    const char* what;
    const char* named;
};

void PrintTo(const GivenUp& row, std::ostream* out) { *out << row.named; }

class ARightGivenUp : public testing::TestWithParam<GivenUp> {};

// Held, the right is no reason to skip; given up, it is named with what
// the case needs it for, the rights beside it still held; and a program
// the child starts then (root's, which gets back every right of its
// bounding set) does not have it either. Where the child lacks it from the
// start (a container's root), it is named from the start.
TEST_P(ARightGivenUp, IsNamedWithWhatTheCaseNeedsItFor)
{
    const GivenUp& row = GetParam();
    if (row.capability > lastCapability())
        GTEST_SKIP() << "this kernel has no " << hosttest::capabilityName(row.capability);
    REQUIRE_REAL_TOOLS("sh");
    inAChildThatHoldsTheRights(-1, "", [&row] {
        const int beside = row.capability == CAP_SETUID ? CAP_SETGID : CAP_SETUID;
        // A container's root may lack it from the start.
        const bool held = (effectiveSetShown() >> row.capability & 1u) != 0;
        EXPECT_EQ(held ? "" : row.named, hosttest::missingCapability(row.capability, row.what))
            << "as the child began";
        ASSERT_EQ("", hosttest::dropCapability(row.capability));
        EXPECT_EQ(row.named, hosttest::missingCapability(row.capability, row.what));
        EXPECT_EQ("", hosttest::missingCapability(beside, "beside it"));
        const hosttest::ChildOutput started = hosttest::runRealTool({"sh", "-c", "grep '^CapEff:' /proc/self/status"});
        ASSERT_EQ(0, started.exitCode) << started.err;
        const uint64_t shown = std::stoull(started.out.substr(7), nullptr, 16);
        EXPECT_EQ(0u, shown >> row.capability & 1u) << "the program started has it back: " << started.out;
        EXPECT_NE(0u, shown >> beside & 1u) << "the program started lacks the right beside it: " << started.out;
    });
}

INSTANTIATE_TEST_SUITE_P(
    EachRight, ARightGivenUp,
    testing::Values(GivenUp{CAP_SYS_ADMIN, "a mount namespace", "needs CAP_SYS_ADMIN (a mount namespace)"},
                    GivenUp{CAP_NET_ADMIN, "a tap device", "needs CAP_NET_ADMIN (a tap device)"},
                    GivenUp{CAP_SYS_PTRACE, "strace -P", "needs CAP_SYS_PTRACE (strace -P)"},
                    GivenUp{CAP_LINUX_IMMUTABLE, "chattr +i", "needs CAP_LINUX_IMMUTABLE (chattr +i)"},
                    GivenUp{CAP_SETFCAP, "a file capability", "needs CAP_SETFCAP (a file capability)"},
                    GivenUp{CAP_CHECKPOINT_RESTORE, "a chosen pid", "needs CAP_CHECKPOINT_RESTORE (a chosen pid)"}));

// A filter on the thread's calls that has unshare(2) fail with EPERM, as
// a container engine's default profile does without CAP_SYS_ADMIN.
void refuseUnshare()
{
    struct sock_filter program[] = {
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(struct seccomp_data, nr)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_unshare, 0, 1),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | (EPERM & SECCOMP_RET_DATA)),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
    };
    struct sock_fprog filter {};
    filter.len = sizeof program / sizeof program[0];
    filter.filter = program;
    ASSERT_EQ(0, ::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0)) << std::strerror(errno);
    ASSERT_EQ(0, ::prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &filter)) << std::strerror(errno);
}

// What a case that needs mounts of its own is told (the small file
// systems' reason, and the probe's for a case that mounts through a
// tool): nothing where it may; the right where it was given up; the filter
// where one refused the call with the right held.
TEST(PrivateMounts, ARefusedNamespaceNamesWhatRefusedIt)
{
    const struct {
        const char* what;
        void (*before)();
        std::string told;
    } rows[] = {
        {"the right held", [] {}, ""},
        {"CAP_SYS_ADMIN given up", [] { ASSERT_EQ("", hosttest::dropCapability(CAP_SYS_ADMIN)); },
         "needs CAP_SYS_ADMIN (a mount namespace)"},
        {"unshare refused by a seccomp filter", refuseUnshare,
         "a mount namespace is refused though CAP_SYS_ADMIN is held, under a seccomp filter: " +
             std::string(std::strerror(EPERM))},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        inAChildThatHoldsTheRights(CAP_SYS_ADMIN, "a mount namespace", [&row] {
            ASSERT_NO_FATAL_FAILURE(row.before());
            EXPECT_EQ(row.told, hosttest::smallfs::privateMountsUnavailable());
            char before[64] = {}, after[64] = {};
            ASSERT_GT(::readlink("/proc/self/ns/mnt", before, sizeof before - 1), 0);
            EXPECT_EQ(row.told, hosttest::smallfs::enterPrivateMounts());
            ASSERT_GT(::readlink("/proc/self/ns/mnt", after, sizeof after - 1), 0);
            EXPECT_EQ(row.told.empty(), std::string(before) != after) << "mounts of its own: " << after;
        });
    }
}

class WithoutTheRight : public testing::TestWithParam<hosttest::CasesNeedingARight> {};

// This program's cases that need a right, each run as a root without it
// (as a container's root runs them): those that need it skip naming it
// and what for; none fails.
TEST_P(WithoutTheRight, EachCaseThatNeedsItSkipsNamingIt)
{
    hosttest::expectTheCasesWithoutTheRight(GetParam());
}

INSTANTIATE_TEST_SUITE_P(
    EachRight, WithoutTheRight,
    testing::Values(
        hosttest::CasesNeedingARight{"ProgramFolder.ANoexecFileSystemIsPassedOverAndNamed", CAP_SYS_ADMIN, {"ANoexec"}},
        hosttest::CasesNeedingARight{"FileRoom.AFullFileSystemRefusesAndRoomReservedBeforeIsKept", CAP_SYS_ADMIN,
                                     {"AFull"}},
        hosttest::CasesNeedingARight{"FileChangedSinceTheCopy.AnAttributeHiddenFromTheUserIsNotTold", CAP_SYS_ADMIN,
                                     {"Hidden"}},
        hosttest::CasesNeedingARight{"EachAttributeSet/FileAccessCopy.*", CAP_SYS_ADMIN, {"security.*"}}));

} // namespace
} // namespace capabilitiestest
