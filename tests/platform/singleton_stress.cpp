// Threads of one process meeting in the process-singleton registries
// through two modules, each with its own copy of the host code: one thread
// constructs an object of the executable whose constructor takes a handle
// through the module, while another makes the module's first lookup. Also
// run under ThreadSanitizer (test.sh).

#include "host/global_pointer_table.h"
#include "host/named_mutex.h"
#include "host/process_singleton_pointer.h"

#include "tests/host/bounded_child.h"
#include "tests/host/unique_table_user.h"
#include "tests/platform/probe_module.h"
#include "tests/platform/registry_path_test.h"
#include "tests/platform/shared_probe.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <thread>

namespace {

const velmora_test::ProbeModule* secondModule = nullptr;
std::atomic<bool> constructing{false};
std::atomic<bool> firstLookupDone{false};

// An object of the executable whose construction, with the registry's lock
// held, takes a handle through the second module.
struct TakesAHandleThroughTheModule {
    TakesAHandleThroughTheModule()
    {
        constructing = true;
        probe = secondModule->acquireShared();
    }
    ~TakesAHandleThroughTheModule() { secondModule->releaseShared(); }
    SharedProbe* probe;
};

struct KeptByTheExecutable {
    char bytes[8];
};

// Waits for `done` without a time limit of its own: the bounded child is
// the limit.
template <class Done>
void waitUntil(Done done)
{
    while (!done())
        std::this_thread::yield();
}

class ModuleFirstLookupTest : public velmora_test::RegistryPathTest {
protected:
    void SetUp() override
    {
        RegistryPathTest::SetUp();
        secondModule = &probe;
    }
    void TearDown() override
    {
        RegistryPathTest::TearDown();
        secondModule = nullptr;
    }
};

// Through the shared table the module's first lookup holds the module's
// mutex while it waits for the table's (here held by the test, as by
// another process of the user that starts); the construction then needs
// that module mutex, and the first lookup, once it has the table, the
// registry's lock. Neither may wait for the other.
TEST_P(ModuleFirstLookupTest, AConstructionThatTakesAHandleThroughTheModuleMeetsItsFirstLookup)
{
    const int code = hosttest::exitCodeOfABoundedChild([] {
        constructing = false;
        firstLookupDone = false;
        ProcessSingleton::Pointer<KeptByTheExecutable> kept("VelmoraKeptByTheExe");
        GlobalPointerTable* table = openGlobalPointerTable();
        std::thread firstLookup([] {
            SharedProbe* shared = secondModule->acquireShared();
            firstLookupDone = true;
            if (shared == nullptr)
                _exit(2);
        });
        waitUntil([] { return firstLookupDone.load() || namedMutexIsAwaited(globalPointerMutexName()); });
        std::thread builder([] {
            ProcessSingleton::Pointer<TakesAHandleThroughTheModule> object("VelmoraThroughModule");
            if (object->probe == nullptr)
                _exit(3);
        });
        waitUntil([] { return constructing.load(); });
        closeGlobalPointerTable(table, true);
        firstLookup.join();
        builder.join();
        SharedProbe* again = secondModule->acquireShared();
        _exit(again != nullptr && again->magic == SharedProbe().magic ? 0 : 4);
    });
    EXPECT_EQ(code, 0);
}

INSTANTIATE_TEST_SUITE_P(Registries, ModuleFirstLookupTest, ::testing::Bool(), velmora_test::RegistryPathName());

} // namespace
