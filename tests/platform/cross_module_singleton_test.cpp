#include "host/global_pointer_table.h"
#include "host/process_singleton_pointer.h"

#include "tests/host/bounded_child.h"
#include "tests/host/unique_table_user.h"
#include "tests/host/ways_out.h"
#include "tests/platform/probe_module.h"
#include "tests/platform/registry_path_test.h"
#include "tests/platform/shared_probe.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

namespace {

// The executable and a module with its own copy of the host code must end up
// with one object, whichever registry serves them.
class CrossModuleSingletonTest : public velmora_test::RegistryPathTest {
protected:
    static int ownSlots()
    {
        GlobalPointerTable* t = openGlobalPointerTable();
        const int own = findOwnProcessSlot(t);
        closeGlobalPointerTable(t, true);
        return own >= 0 ? 1 : 0;
    }
};

TEST_P(CrossModuleSingletonTest, ExecutableAndModuleShareOneObject)
{
    testing::internal::CaptureStderr();
    auto* mine = new ProcessSingleton::Pointer<SharedProbe>(SharedProbe::name);
    mine->get()->value = 7;
    SharedProbe* theirs = probe.acquireShared();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(theirs, mine->get());
    EXPECT_EQ(theirs->value, 7u);
    EXPECT_EQ(ownSlots(), GetParam() ? 0 : 1); // the table only as the fallback

    // The module's release leaves the object to the executable's handle.
    probe.releaseShared();
    EXPECT_EQ(mine->get()->value, 7u);
    delete mine;

    // Both released: the next handle constructs the object afresh.
    SharedProbe* again = probe.acquireShared();
    EXPECT_EQ(again->value, 0u);
    EXPECT_EQ(again->magic, SharedProbe().magic);
    probe.releaseShared();
}

// Objects of the executable whose construction and destruction make and
// drop handles through the module's own copy of the host code, while the
// executable's holds the registry.
const velmora_test::ProbeModule* nestingProbe = nullptr;

struct NestsTheModulesProbe {
    NestsTheModulesProbe() : probe(nestingProbe->acquireShared()) {}
    ~NestsTheModulesProbe() { nestingProbe->releaseShared(); }
    SharedProbe* probe;
};

// Through one of the ways out, then building on when the exit comes back.
const hosttest::WayOut* wayOut = &hosttest::waysOut[0];

struct NestsTheModulesExit {
    NestsTheModulesExit()
    {
        wayOut->between([] { nestingProbe->acquireExiting(4); });
        ProcessSingleton::Pointer<SharedProbe> more(SharedProbe::name);
    }
    char bytes[8];
};

// An object of the executable under the module's probe name, whose
// construction asks the module for the probe: for the object itself.
struct AsksTheModuleForItself {
    AsksTheModuleForItself() { nestingProbe->acquireShared(); }
    uint64_t words[2];
};
static_assert(sizeof(AsksTheModuleForItself) == sizeof(SharedProbe), "the probe's size");


TEST_P(CrossModuleSingletonTest, ConstructionsNestedAcrossModulesGoThrough)
{
    nestingProbe = &probe;
    const int built = hosttest::exitCodeOfABoundedChild([] {
        auto* outer = new ProcessSingleton::Pointer<NestsTheModulesProbe>("VelmoraNestsProbe");
        ProcessSingleton::Pointer<SharedProbe> same(SharedProbe::name);
        if (outer->get()->probe == nullptr || outer->get()->probe != same.get())
            _exit(1);
        delete outer; // drops the module's handle from within a destruction
        _exit(same->magic == SharedProbe().magic ? 0 : 2);
    });
    EXPECT_EQ(built, 0);
    // The exit requested in the module's construction ends the process
    // with its code once the executable's construction is over, whatever
    // lies between them, while a handle is kept to the end of the process.
    for (const hosttest::WayOut& way : hosttest::waysOut) {
        wayOut = &way;
        const int exited = hosttest::exitCodeOfABoundedChild([] {
            static ProcessSingleton::Pointer<SharedProbe> keptToTheEnd(SharedProbe::name);
            ProcessSingleton::Pointer<NestsTheModulesExit> outer("VelmoraNestsExit");
        });
        EXPECT_EQ(exited, 4) << way.name;
    }
    nestingProbe = nullptr;
}

TEST_P(CrossModuleSingletonTest, AConstructionThatAsksTheModuleForItselfEndsTheProcessNamingIt)
{
    nestingProbe = &probe;
    EXPECT_DEATH(ProcessSingleton::Pointer<AsksTheModuleForItself>(SharedProbe::name),
                 "FATAL ERROR: ZOLVAR - ObjectRegistry \"VelmoraSharedProbe asks for itself while it is being "
                 "constructed\"");
    nestingProbe = nullptr;
}

INSTANTIATE_TEST_SUITE_P(Registries, CrossModuleSingletonTest, ::testing::Bool(), velmora_test::RegistryPathName());

class MissingLibraryTest : public velmora_test::ProbeModuleTest {
protected:
    void SetUp() override
    {
        ProbeModuleTest::SetUp();
        if (IsSkipped())
            return;
        velmora_test::useUniqueGlobalPointerTable();
        unsetenv("ZOLVAR_USE_SINGLETON_REGISTRY");
    }
    void TearDown() override { unsetenv("ZOLVAR_SINGLETON_REGISTRY"); }

    static size_t count(const std::string& text, const std::string& part)
    {
        size_t n = 0;
        for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
            ++n;
        return n;
    }
};

TEST_F(MissingLibraryTest, EachModuleWarnsOnceAndTheyStillShare)
{
    setenv("ZOLVAR_SINGLETON_REGISTRY", "/no/such/dir/libqor_singleton_registry.so", 1);
    velmora_test::ProbeModule probe;
    probe.setTableUser(velmora_test::uniqueTableUser());
    testing::internal::CaptureStderr();
    SharedProbe* first = probe.acquireShared();
    SharedProbe* second = probe.acquireShared();
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(first, second);
    EXPECT_EQ(count(err, "The qor_singleton_registry dynamic library was not found.\n"
                         "For improved robustness, either copy the library in the executable "
                         "folder\nor set the env. variable ZOLVAR_SINGLETON_REGISTRY to the full "
                         "library path.\nWARNING: Continuing without the shared object registry "
                         "library.\n"),
              1u)
        << err;
    EXPECT_EQ(count(err, "/no/such/dir/libqor_singleton_registry.so"), 2u) << err;

    velmora_test::ProbeModule other;
    other.setTableUser(velmora_test::uniqueTableUser());
    testing::internal::CaptureStderr();
    EXPECT_EQ(other.acquireShared(), first); // met through the shared table
    EXPECT_EQ(count(testing::internal::GetCapturedStderr(), "WARNING: Continuing without"), 1u);
    other.releaseShared();
    probe.releaseShared();
    probe.releaseShared();
}

TEST_F(MissingLibraryTest, LibraryWithoutTheEntryPointWarnsAndFallsBack)
{
    setenv("ZOLVAR_SINGLETON_REGISTRY", "libm.so.6", 1);
    velmora_test::ProbeModule probe;
    probe.setTableUser(velmora_test::uniqueTableUser());
    testing::internal::CaptureStderr();
    EXPECT_NE(probe.acquireShared(), nullptr);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(count(err, "Symbols are missing from the qor_singleton_registry library\n"
                         "Are you using the most updated library? Did you set the correct library "
                         "path?\nIf yes, please contact ZolvarModels support.\n"
                         "WARNING: Continuing without the shared object registry library.\n"),
              1u)
        << err;
    probe.releaseShared();
}

} // namespace
