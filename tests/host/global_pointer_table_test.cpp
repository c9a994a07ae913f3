#include "host/global_pointer_table.h"
#include "host/process_identity.h"

#include "tests/host/bounded_wait.h"
#include "tests/host/unique_table_user.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

uint64_t deadProcessId()
{
    const pid_t child = fork();
    if (child == 0)
        _exit(0);
    waitpid(child, nullptr, 0);
    return uint64_t(child);
}

class GlobalPointerTableTest : public ::testing::Test {
protected:
    void SetUp() override { velmora_test::useUniqueGlobalPointerTable(); }
    void TearDown() override { velmora_test::removeTestTable(); }

    const uint64_t self = uint64_t(getpid());
};

TEST_F(GlobalPointerTableTest, FirstOpenInitialisesTheTable)
{
    GlobalPointerTable* t = openGlobalPointerTable();
    EXPECT_EQ(t->magic1, 0x6d2e84c1b39a07f5ull);
    EXPECT_EQ(t->magic2, 0x92d17b3e4c65f80aull);
    EXPECT_EQ(t->tableSize, 0x3ff0u);
    EXPECT_EQ(t->registrySize, 0x7fe0u);
    EXPECT_EQ(t->slotCount, 0u);
    EXPECT_EQ(t->mutexHandle, self);
    EXPECT_EQ(t->mappingHandle, reinterpret_cast<uint64_t>(t));
    EXPECT_EQ(findOwnProcessSlot(t), -1);
    closeGlobalPointerTable(t, false);
    EXPECT_EQ(t->mutexHandle, 0u); // still mapped without the unmap flag
    EXPECT_EQ(t->mappingHandle, 0u);
}

TEST_F(GlobalPointerTableTest, NamesCarryTheUserPart)
{
    const std::string user = velmora_test::uniqueTableUser();
    EXPECT_EQ(globalPointerTableName(), "ZM_GLB_ObjectRegistry" + user);
    EXPECT_EQ(globalPointerMutexName(), "ZM_GLB_ObjectRegistry" + user + "_lk");
}

TEST_F(GlobalPointerTableTest, SlotsOfEndedProcessesAndReusedIdsArePurged)
{
    const uint64_t live = uint64_t(getppid());
    GlobalPointerTable* t = openGlobalPointerTable();
    t->slots[0] = {deadProcessId(), 1, 0x10};
    t->slots[1] = {live, 2, 0x20};
    t->slots[2] = {deadProcessId(), 3, 0x30};
    t->slots[3] = {self, processCreationTime() + 1, 0x40}; // an earlier process with our id
    t->slotCount = 4;
    EXPECT_EQ(findOwnProcessSlot(t), -1);
    ASSERT_EQ(t->slotCount, 1u);
    EXPECT_EQ(t->slots[0].processId, live);
    EXPECT_EQ(t->slots[1].processId, 0u); // removed slots are zeroed

    claimOwnProcessSlot(t, 0x1234);
    EXPECT_EQ(findOwnProcessSlot(t), 1);
    EXPECT_EQ(t->slots[1].registry, 0x1234u);
    closeGlobalPointerTable(t, true);

    removeOwnProcessSlot();
    t = openGlobalPointerTable();
    EXPECT_EQ(findOwnProcessSlot(t), -1);
    EXPECT_EQ(t->slotCount, 1u);
    closeGlobalPointerTable(t, true);
}

// A run killed while it held the table must not stop the runs after it.
TEST_F(GlobalPointerTableTest, HolderKilledWithTheTableOpenIsReclaimed)
{
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t child = fork();
    if (child == 0) {
        GlobalPointerTable* t = openGlobalPointerTable();
        claimOwnProcessSlot(t, 0xdead);
        char c = 1;
        (void)!write(ready[1], &c, 1);
        pause(); // dies holding the table
        _exit(0);
    }
    char c = 0;
    const ssize_t got = hosttest::readWithin(ready[0], &c, 1);
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    ASSERT_EQ(got, 1) << "the child never held the table";

    GlobalPointerTable* t = openGlobalPointerTable();
    EXPECT_EQ(t->mutexHandle, self);
    EXPECT_EQ(findOwnProcessSlot(t), -1);
    EXPECT_EQ(t->slotCount, 0u); // the child's slot is gone
    closeGlobalPointerTable(t, true);
    close(ready[0]);
    close(ready[1]);
}

TEST_F(GlobalPointerTableTest, HolderFieldsOfAnEndedProcessAreRepaired)
{
    GlobalPointerTable* t = openGlobalPointerTable();
    closeGlobalPointerTable(t, false);
    t->mutexHandle = deadProcessId();
    t->mappingHandle = 0x7000;
    t = openGlobalPointerTable();
    EXPECT_EQ(t->mutexHandle, self);
    closeGlobalPointerTable(t, true);
}

using GlobalPointerTableDeathTest = GlobalPointerTableTest;

TEST_F(GlobalPointerTableDeathTest, HolderFieldsOfALiveProcessAreFatal)
{
    GlobalPointerTable* t = openGlobalPointerTable();
    closeGlobalPointerTable(t, false);
    t->mutexHandle = uint64_t(getppid());
    t->mappingHandle = 0x7000;
    EXPECT_DEATH(openGlobalPointerTable(),
                 "FATAL ERROR: ZOLVAR - GlobalPointer \"unexpected handle in memory\"");
}

TEST_F(GlobalPointerTableDeathTest, LayoutMismatchesAreFatal)
{
    GlobalPointerTable* t = openGlobalPointerTable();
    closeGlobalPointerTable(t, false);
    t->tableSize = 1;
    EXPECT_DEATH(openGlobalPointerTable(),
                 "FATAL ERROR: ZOLVAR - GlobalPointer \"table type mismatch\"");
    t->tableSize = 0x3ff0;
    t->registrySize = 1;
    EXPECT_DEATH(openGlobalPointerTable(),
                 "FATAL ERROR: ZOLVAR - GlobalPointer \"pointer type mismatch\"");
}

TEST_F(GlobalPointerTableDeathTest, AFullTableIsFatalInsteadOfOverwritten)
{
    GlobalPointerTable* t = openGlobalPointerTable();
    for (size_t i = 0; i < GLOBAL_POINTER_SLOTS; ++i)
        t->slots[i] = {uint64_t(getppid()), i, i};
    t->slotCount = GLOBAL_POINTER_SLOTS;
    EXPECT_EQ(findOwnProcessSlot(t), -1);
    EXPECT_EQ(t->slotCount, GLOBAL_POINTER_SLOTS);
    EXPECT_DEATH(claimOwnProcessSlot(t, 1), "FATAL ERROR: ZOLVAR - GlobalPointer \"table full\"");
    EXPECT_EQ(t->mappingHandle, reinterpret_cast<uint64_t>(t)); // untouched tail
    closeGlobalPointerTable(t, true);
}

TEST(ProcessIdentityTest, LiveDeadAndZombieProcesses)
{
    EXPECT_FALSE(isProcessGone(uint64_t(getpid())));
    EXPECT_TRUE(isProcessGone(deadProcessId()));
    EXPECT_TRUE(isProcessGone(0));

    const pid_t zombie = fork();
    if (zombie == 0)
        _exit(0);
    // Until it is reaped the kernel keeps its entry; it is gone all the same.
    for (int i = 0; i < 1000 && !isProcessGone(uint64_t(zombie)); ++i)
        usleep(1000);
    EXPECT_TRUE(isProcessGone(uint64_t(zombie)));
    waitpid(zombie, nullptr, 0);

    EXPECT_EQ(processCreationTime(), processCreationTime());
    EXPECT_FALSE(currentUserName().empty());
}

} // namespace
