#include "host/global_pointer_table.h"
#include "host/object_registry.h"
#include "host/process_singleton_pointer.h"
#include "host/run_ending.h"

#include "tests/host/bounded_child.h"
#include "tests/host/bounded_wait.h"
#include "tests/host/unique_table_user.h"
#include "tests/host/ways_out.h"

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

namespace {

struct Counted {
    Counted() { ++constructed; }
    ~Counted() { ++destroyed; }
    uint64_t value = 42;
    char padding[100] = {};
    static int constructed;
    static int destroyed;
};
int Counted::constructed = 0;
int Counted::destroyed = 0;

struct OtherSize {
    char bytes[8];
};

// An object whose construction ends the process, as a configuration that
// fails to read does.
struct ExitsWhileBuilt {
    ExitsWhileBuilt() { ProcessSingleton::exitProcess(3); }
    char bytes[16];
};

// An object whose construction makes a handle of another object that does
// not exist yet, and whose destruction drops it, as the FastRAM store reads
// its configuration through a handle of its own.
struct NestsACounted {
    NestsACounted() : inner(new ProcessSingleton::Pointer<Counted>("VelmoraCounted")) {}
    ~NestsACounted() { delete inner; }
    ProcessSingleton::Pointer<Counted>* inner;
};

// An object whose construction makes one that ends the process.
struct NestsAnExit {
    NestsAnExit() { ProcessSingleton::Pointer<ExitsWhileBuilt> p("VelmoraExits"); }
    char bytes[8];
};


// A child that holds a handle to the end of the process (as the program's
// static handles do) and then builds an object that ends the process,
// directly or from a construction nested in its own.
template <class Exiting>
int exitCodeOfAChildWhoseObjectExits(const char* name)
{
    return hosttest::exitCodeOfABoundedChild([name] {
        static ProcessSingleton::Pointer<Counted> keptToTheEnd("VelmoraCounted");
        ProcessSingleton::Pointer<Exiting> p(name);
    });
}

// An object whose construction asks for an exit, or builds one that does,
// through one of the ways out; it goes on building when the exit comes
// back to it.
const hosttest::WayOut* wayOut = nullptr;
hosttest::Inside exitInside = nullptr;

struct ExitsThrough {
    ExitsThrough()
    {
        wayOut->between(exitInside);
        ProcessSingleton::Pointer<Counted> more("VelmoraCounted");
    }
    char bytes[8];
};

void exitsWithThree() { ProcessSingleton::exitProcess(3); }
void makesAnObjectThatExits() { ProcessSingleton::Pointer<ExitsWhileBuilt> p("VelmoraExits"); }

// Every way out ends the process with the code asked for: not 134 from
// std::terminate, not 0 after a swallowed exception.
void expectEveryExitEndsTheProcessWithItsCode()
{
    const std::pair<const char*, hosttest::Inside> insides[] = {{"asked for", exitsWithThree},
                                                                 {"nested", makesAnObjectThatExits}};
    for (const hosttest::WayOut& way : hosttest::waysOut)
        for (const auto& inside : insides) {
            wayOut = &way;
            exitInside = inside.second;
            EXPECT_EQ(exitCodeOfAChildWhoseObjectExits<ExitsThrough>("VelmoraExitsThrough"), 3)
                << inside.first << ", " << way.name;
        }
}

// Objects whose construction asks for the object being constructed:
// itself, or through another object it builds.
struct AsksForItself {
    AsksForItself() { ProcessSingleton::Pointer<AsksForItself> self("VelmoraAsksForItself"); }
    char bytes[8];
};
struct AsksForItsBuilder;
struct BuiltByTheAsker {
    BuiltByTheAsker();
    char bytes[8];
};
struct AsksForItsBuilder {
    AsksForItsBuilder() { ProcessSingleton::Pointer<BuiltByTheAsker> inner("VelmoraBuiltByTheAsker"); }
    char bytes[16];
};
BuiltByTheAsker::BuiltByTheAsker() { ProcessSingleton::Pointer<AsksForItsBuilder> outer("VelmoraAsksForItsOuter"); }

void expectAConstructionThatAsksForItselfEndsTheProcessNamingIt()
{
    EXPECT_DEATH(ProcessSingleton::Pointer<AsksForItself>("VelmoraAsksForItself"),
                 "FATAL ERROR: ZOLVAR - ObjectRegistry \"VelmoraAsksForItself asks for itself while it is being "
                 "constructed\"");
    EXPECT_DEATH(ProcessSingleton::Pointer<AsksForItsBuilder>("VelmoraAsksForItsOuter"),
                 "FATAL ERROR: ZOLVAR - ObjectRegistry \"VelmoraAsksForItsOuter asks for itself while it is being "
                 "constructed\"");
}

// An object whose construction makes and drops a handle of the only other
// object: the registry is never empty meanwhile, so the object is found
// again afterwards.
struct DropsATemporaryHandle {
    DropsATemporaryHandle() { ProcessSingleton::Pointer<Counted> temporary("VelmoraCounted"); }
    char bytes[8];
};

void expectAnObjectThatDropsATemporaryHandleIsFoundAgain()
{
    auto* first = new ProcessSingleton::Pointer<DropsATemporaryHandle>("VelmoraDropsATemporary");
    ProcessSingleton::Pointer<DropsATemporaryHandle> second("VelmoraDropsATemporary");
    EXPECT_EQ(first->get(), second.get());
    EXPECT_EQ(Counted::constructed, 1);
    EXPECT_EQ(Counted::destroyed, 1);
    delete first;
}

// 0 when a construction that makes a handle of a new object, and a
// destruction that drops it, go through: one object each, the inner one
// destroyed with the outer.
int exitCodeOfANestedConstruction()
{
    return hosttest::exitCodeOfABoundedChild([] {
        Counted::constructed = Counted::destroyed = 0;
        auto* outer = new ProcessSingleton::Pointer<NestsACounted>("VelmoraNests");
        if (outer->get() == nullptr || outer->get()->inner->get() == nullptr)
            _exit(1);
        auto* same = new ProcessSingleton::Pointer<Counted>("VelmoraCounted");
        if (same->get() != outer->get()->inner->get() || Counted::constructed != 1)
            _exit(2);
        delete outer;
        if (Counted::destroyed != 0) // `same` still holds it
            _exit(3);
        delete same;
        _exit(Counted::destroyed == 1 ? 0 : 4);
    });
}

// 0 when threads that make and drop nested objects all at once end, each
// holding one shared outer and inner object while its handles live.
int exitCodeOfThreadsNestingAtOnce()
{
    return hosttest::exitCodeOfABoundedChild([] {
        Counted::constructed = Counted::destroyed = 0;
        std::atomic<int> wrong{0};
        std::vector<std::thread> threads;
        for (int t = 0; t < 8; ++t)
            threads.emplace_back([&wrong] {
                for (int i = 0; i < 100; ++i) {
                    ProcessSingleton::Pointer<NestsACounted> outer("VelmoraNests");
                    ProcessSingleton::Pointer<Counted> inner("VelmoraCounted");
                    if (outer->inner->get() != inner.get() || inner->value != 42)
                        ++wrong;
                }
            });
        for (std::thread& thread : threads)
            thread.join();
        _exit(wrong.load() == 0 && Counted::constructed == Counted::destroyed ? 0 : 1);
    });
}

// This process's registry as the shared table records it, or null.
ObjectRegistry* registryInTable()
{
    GlobalPointerTable* t = openGlobalPointerTable();
    const int own = findOwnProcessSlot(t);
    auto* r = own >= 0 ? reinterpret_cast<ObjectRegistry*>(t->slots[own].registry) : nullptr;
    closeGlobalPointerTable(t, true);
    return r;
}

class SharedTableSingletonTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        velmora_test::useUniqueGlobalPointerTable();
        setenv("ZOLVAR_USE_SINGLETON_REGISTRY", "0", 1);
        Counted::constructed = Counted::destroyed = 0;
    }
    void TearDown() override { unsetenv("ZOLVAR_USE_SINGLETON_REGISTRY"); }
};

TEST_F(SharedTableSingletonTest, HandlesOfOneNameShareOneObject)
{
    testing::internal::CaptureStderr();
    auto* a = new ProcessSingleton::Pointer<Counted>("VelmoraCounted");
    auto* b = new ProcessSingleton::Pointer<Counted>("VelmoraCounted");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), ""); // no library, no warning
    ASSERT_NE(a->get(), nullptr);
    EXPECT_EQ(a->get(), b->get());
    EXPECT_EQ(Counted::constructed, 1);
    EXPECT_EQ((*a)->value, 42u);

    ObjectRegistry* r = registryInTable();
    ASSERT_NE(r, nullptr);
    ASSERT_EQ(r->count, 1u);
    EXPECT_STREQ(r->entries[0].name, "VelmoraCounted");
    EXPECT_EQ(r->entries[0].size, sizeof(Counted));
    EXPECT_EQ(r->entries[0].references, 2u);

    delete a;
    EXPECT_EQ(Counted::destroyed, 0);
    EXPECT_EQ(r->entries[0].references, 1u);
    delete b;
    EXPECT_EQ(Counted::destroyed, 1);
}

TEST_F(SharedTableSingletonTest, LastReleaseClosesTheRegistryAndANewOneIsMade)
{
    auto* a = new ProcessSingleton::Pointer<Counted>("VelmoraCounted");
    ObjectRegistry* first = registryInTable();
    ASSERT_NE(first, nullptr);
    delete a;
    EXPECT_EQ(first->closed, 1);
    EXPECT_EQ(registryInTable(), nullptr); // the slot went with it

    ProcessSingleton::Pointer<Counted> again("VelmoraCounted");
    ObjectRegistry* second = registryInTable();
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, first);
    EXPECT_EQ(second->closed, 0);
    EXPECT_EQ(Counted::constructed, 2);
}

TEST_F(SharedTableSingletonTest, NamesUpToTwentyThreeCharactersAreFoundAgain)
{
    const char name[] = "abcdefghijklmnopqrstuvw"; // 23
    ProcessSingleton::Pointer<Counted> a(name);
    ProcessSingleton::Pointer<Counted> b(name);
    EXPECT_EQ(a.get(), b.get());
    EXPECT_EQ(Counted::constructed, 1);
}

TEST_F(SharedTableSingletonTest, BooleanTextsDecideAboutTheLibrary)
{
    // Any text that is not a true value switches the library off silently.
    for (const char* off : {"0", "false", "No", "nonsense"}) {
        setenv("ZOLVAR_USE_SINGLETON_REGISTRY", off, 1);
        setenv("ZOLVAR_SINGLETON_REGISTRY", "/no/such/libqor.so", 1);
        testing::internal::CaptureStderr();
        ProcessSingleton::Pointer<Counted> p("VelmoraCounted");
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << off;
        EXPECT_NE(registryInTable(), nullptr) << off;
    }
    unsetenv("ZOLVAR_SINGLETON_REGISTRY");
}

// A run killed after registering leaves its slot behind; the next process
// purges it and works normally.
TEST_F(SharedTableSingletonTest, SlotOfAKilledProcessDoesNotStopTheNextOne)
{
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t child = fork();
    if (child == 0) {
        ProcessSingleton::Pointer<Counted> p("VelmoraCounted");
        char c = p.get() != nullptr ? 1 : 0;
        (void)!write(ready[1], &c, 1);
        pause();
        _exit(0);
    }
    char c = 0;
    const ssize_t got = hosttest::readWithin(ready[0], &c, 1);
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    ASSERT_EQ(got, 1) << "the child never registered";
    EXPECT_EQ(c, 1);

    GlobalPointerTable* t = openGlobalPointerTable();
    EXPECT_EQ(t->slotCount, 1u);
    EXPECT_EQ(t->slots[0].processId, uint64_t(child));
    closeGlobalPointerTable(t, true);

    ProcessSingleton::Pointer<Counted> p("VelmoraCounted");
    EXPECT_NE(p.get(), nullptr);
    t = openGlobalPointerTable();
    EXPECT_EQ(t->slotCount, 1u);
    EXPECT_EQ(t->slots[0].processId, uint64_t(getpid()));
    closeGlobalPointerTable(t, true);
    close(ready[0]);
    close(ready[1]);
}

using SharedTableSingletonDeathTest = SharedTableSingletonTest;

TEST_F(SharedTableSingletonDeathTest, AConstructionThatExitsEndsTheProcessWithItsCode)
{
    EXPECT_EQ(exitCodeOfAChildWhoseObjectExits<ExitsWhileBuilt>("VelmoraExits"), 3);
    EXPECT_EQ(exitCodeOfAChildWhoseObjectExits<NestsAnExit>("VelmoraNestsAnExit"), 3) << "nested";
}

TEST_F(SharedTableSingletonDeathTest, AnExitEndsTheProcessWithItsCodeWhateverLiesBetween)
{
    expectEveryExitEndsTheProcessWithItsCode();
}

TEST_F(SharedTableSingletonDeathTest, AConstructionThatAsksForItselfEndsTheProcessNamingIt)
{
    expectAConstructionThatAsksForItselfEndsTheProcessNamingIt();
}

TEST_F(SharedTableSingletonTest, AnObjectThatDropsATemporaryHandleIsFoundAgain)
{
    expectAnObjectThatDropsATemporaryHandleIsFoundAgain();
    EXPECT_EQ(registryInTable(), nullptr); // all released: closed, its slot gone
}

TEST_F(SharedTableSingletonDeathTest, ANestedConstructionAndDestructionGoThrough)
{
    EXPECT_EQ(exitCodeOfANestedConstruction(), 0);
    EXPECT_EQ(exitCodeOfThreadsNestingAtOnce(), 0) << "threads";
}

TEST_F(SharedTableSingletonDeathTest, SameNameWithAnotherSizeIsFatal)
{
    ProcessSingleton::Pointer<Counted> p("VelmoraCounted");
    EXPECT_DEATH(ProcessSingleton::Pointer<OtherSize>("VelmoraCounted"),
                 "FATAL ERROR: ZOLVAR - ObjectRegistry \"type mismatch\"");
}

TEST_F(SharedTableSingletonDeathTest, NamesOfTwentyFourCharactersAreRefused)
{
    // Stored cut to 23 they would never be found again: one new entry per
    // lookup until the registry is full.
    EXPECT_DEATH(ProcessSingleton::Pointer<Counted>("abcdefghijklmnopqrstuvwx"),
                 "FATAL ERROR: ZOLVAR - ObjectRegistry \"name too long\"");
}

class SingletonLibraryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        velmora_test::useUniqueGlobalPointerTable();
        unsetenv("ZOLVAR_USE_SINGLETON_REGISTRY");
        unsetenv("ZOLVAR_SINGLETON_REGISTRY");
    }
    void TearDown() override { unsetenv("ZOLVAR_SINGLETON_REGISTRY"); }
};

TEST_F(SingletonLibraryTest, DefaultLibraryBesideTheExecutableServesTheHandles)
{
    testing::internal::CaptureStderr();
    ProcessSingleton::Pointer<Counted> a("VelmoraCounted");
    ProcessSingleton::Pointer<Counted> b("VelmoraCounted");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(a.get(), b.get());

    std::string exeDir(4096, '\0');
    exeDir.resize(size_t(readlink("/proc/self/exe", &exeDir[0], exeDir.size())));
    exeDir = exeDir.substr(0, exeDir.rfind('/') + 1);
    void* lib = dlopen((exeDir + "libqor_singleton_registry.so").c_str(), RTLD_NOW | RTLD_NOLOAD);
    ASSERT_NE(lib, nullptr);
    auto entry = reinterpret_cast<ObjectRegistry* (*)()>(dlsym(lib, "qor_getSingletonRegistry"));
    ObjectRegistry* r = entry();
    ASSERT_EQ(r->count, 1u);
    EXPECT_EQ(reinterpret_cast<void*>(r->entries[0].object), a.get());
    EXPECT_EQ(r->entries[0].references, 2u);
    EXPECT_EQ(registryInTable(), nullptr); // the shared table was not used
}

TEST_F(SingletonLibraryTest, AConstructionThatExitsEndsTheProcessWithItsCode)
{
    EXPECT_EQ(exitCodeOfAChildWhoseObjectExits<ExitsWhileBuilt>("VelmoraExits"), 3);
    EXPECT_EQ(exitCodeOfAChildWhoseObjectExits<NestsAnExit>("VelmoraNestsAnExit"), 3) << "nested";
}

TEST_F(SingletonLibraryTest, AnExitEndsTheProcessWithItsCodeWhateverLiesBetween)
{
    expectEveryExitEndsTheProcessWithItsCode();
}

TEST_F(SingletonLibraryTest, AConstructionThatAsksForItselfEndsTheProcessNamingIt)
{
    expectAConstructionThatAsksForItselfEndsTheProcessNamingIt();
}

TEST_F(SingletonLibraryTest, AnObjectThatDropsATemporaryHandleIsFoundAgain)
{
    Counted::constructed = Counted::destroyed = 0;
    expectAnObjectThatDropsATemporaryHandleIsFoundAgain();
}

TEST_F(SingletonLibraryTest, ANestedConstructionAndDestructionGoThrough)
{
    EXPECT_EQ(exitCodeOfANestedConstruction(), 0);
    EXPECT_EQ(exitCodeOfThreadsNestingAtOnce(), 0) << "threads";
}

TEST(ProcessExitTest, OutsideAnyConstructionItExitsAtOnce)
{
    EXPECT_EXIT(ProcessSingleton::exitProcess(5), ::testing::ExitedWithCode(5), "");
}

// The rule of the owner of the end signals, as after a SIGTERM: at least 143.
int afterATerm(int code) { return code > 143 ? code : 143; }

// An exit asked for after an end signal ends the process with the code
// the end signals' owner gives it, inside a construction (where the
// outermost one ends the process) as outside any; without a rule, with
// the code asked for.
TEST_F(SharedTableSingletonDeathTest, AnExitTakesTheCodeTheEndOfTheRunGivesIt)
{
    const struct {
        const char* what;
        int (*rule)(int);
        bool insideAConstruction;
        int exitCode;
    } cases[] = {
        {"no rule, outside", nullptr, false, 3},
        {"no rule, inside", nullptr, true, 3},
        {"after a SIGTERM, outside", afterATerm, false, 143},
        {"after a SIGTERM, inside", afterATerm, true, 143},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const int code = hosttest::exitCodeOfABoundedChild([&c] {
            zv::setExitCodeAtRunEnd(c.rule);
            if (!c.insideAConstruction)
                ProcessSingleton::exitProcess(3);
            static ProcessSingleton::Pointer<Counted> keptToTheEnd("VelmoraCounted");
            ProcessSingleton::Pointer<NestsAnExit> p("VelmoraNestsAnExit"); // asks for 3
            ::_exit(99);
        });
        EXPECT_EQ(code, c.exitCode);
    }
}

TEST(ObjectRegistryTest, EntriesArePackedAndLimited)
{
    alignas(ObjectRegistry) static unsigned char storage[sizeof(ObjectRegistry)];
    ObjectRegistry* r = initObjectRegistry(storage);
    int objects[3];
    r->add("a", 4, &objects[0]);
    r->add("b", 4, &objects[1]);
    r->add("c", 4, &objects[2]);
    EXPECT_EQ(r->find("b", 4), &objects[1]);
    EXPECT_EQ(r->find("d", 4), nullptr);
    EXPECT_FALSE(r->releaseObject(&objects[1])); // the find's reference
    EXPECT_TRUE(r->releaseObject(&objects[1]));
    ASSERT_EQ(r->count, 2u);
    EXPECT_STREQ(r->entries[1].name, "c"); // the last entry moved into the hole
    EXPECT_EQ(r->entries[2].object, 0u);
    EXPECT_FALSE(r->releaseObject(&objects[1]));

    for (size_t i = r->count; i < OBJECT_REGISTRY_ENTRIES; ++i)
        r->add(("n" + std::to_string(i)).c_str(), 1, &objects[0]);
    EXPECT_DEATH(r->add("one too many", 1, &objects[0]),
                 "FATAL ERROR: ZOLVAR - ObjectRegistry \"registry full\"");
}

} // namespace
