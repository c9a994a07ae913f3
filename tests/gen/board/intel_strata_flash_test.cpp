// The NOR flash component named board.flash0, driven as the system drives
// it: a bus master on "pvbus", the environment's side of "$control" taking
// the messages, and its memory-slave children serving the array.
#include "gen/board/component_intel_strata_flash_j3.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "bus/access_buffer.h"
#include "bus/channel_bus_master.h"
#include "bus/device.h"
#include "bus/transaction_generator_impl.h"
#include "framework/component_factory.h"
#include "framework/debug/tuvo_base.h"
#include "framework/params.h"
#include "tests/gen/peripherals/peripheral_rig.h"

namespace {

using IoT_Velmora_NMS::Component__IntelStrataFlashJ3;
typedef Component__IntelStrataFlashJ3 F;

const uint64_t KiB = 1024;
const uint64_t MiB = 1024 * KiB;
const uint32_t block = 0x40000;

ke::Params flashParams(uint64_t size, std::vector<std::pair<const char*, const char*>> more = {})
{
    ke::Params p;
    p["size"] = size;
    for (const auto& setting : more)
        p[setting.first] = setting.second;
    return p;
}

struct FlashRig {
    explicit FlashRig(const ke::Params& params = flashParams(256 * KiB))
    {
        ke::ComponentFactory* factory = IoT_Velmora_NMS::IntelStrataFlashJ3_GetFactory();
        flash.reset(static_cast<F*>(factory->instantiate("top.board:flash0", &env.context, params)));
        factory->release();
        control.reset(new periphtest::ControlDriver(*flash));
        bus.reset(new periphtest::BusProbe(*flash->findPort("pvbus")));
        control->port.init();
    }
    ~FlashRig()
    {
        bus.reset();
        control->port.terminate();
    }
    uint32_t read(uint64_t address) { return static_cast<uint32_t>(bus->value(address)); }
    void command(uint64_t address, uint32_t value) { ASSERT_EQ(1u, bus->write(address, value)) << std::hex << value; }
    // The messages so far, emptied.
    std::vector<std::string> take()
    {
        std::vector<std::string> texts = control->texts();
        control->messages.clear();
        return texts;
    }
    size_t tracesOf(const std::string& part)
    {
        size_t n = 0;
        for (const std::string& text : control->texts())
            n += text.find(part) != std::string::npos ? 1 : 0;
        return n;
    }

    fakeenv::Environment env;
    std::unique_ptr<F> flash;
    std::unique_ptr<periphtest::ControlDriver> control;
    std::unique_ptr<periphtest::BusProbe> bus;
};

// What each command written to both devices makes the block read.
TEST(IntelStrataFlash, ReadModesFollowTheCommand)
{
    struct Case {
        uint32_t command;
        uint64_t address; // read address, block 0
        uint32_t word;
    };
    const Case cases[] = {
        {0x00ff00ff, 0x0, 0xe7ff0010}, {0x00ff00ff, 0x4, 0xe800e800}, {0x00900090, 0x0, 0x00890089},
        {0x00900090, 0x4, 0x00180018}, {0x00900090, 0x8, 0x00000000}, {0x00980098, 0x40, 0x00510051},
        {0x00700070, 0x0, 0x00800080}, {0x00100010, 0x0, 0xdeaddead}, {0x00400040, 0x0, 0xdeaddead},
        {0x00500050, 0x0, 0xdeaddead}, {0x00600060, 0x0, 0xdeaddead},
    };
    for (const Case& c : cases) {
        FlashRig r;
        r.command(0x100, c.command);
        EXPECT_EQ(c.word, r.read(c.address)) << std::hex << c.command << " @" << c.address;
    }
    // Erase setup away from the block start erases nothing; a byte read
    // gets one byte of the dead word.
    FlashRig r;
    r.command(0x8, 0x00200020);
    EXPECT_EQ(0xdeaddeadu, r.read(0));
    EXPECT_EQ(0xadu, r.bus->value(1, 1));
    r.command(0x8, 0x00ff00ff);
    EXPECT_EQ(0xe7ff0010u, r.read(0));
}

TEST(IntelStrataFlash, QueryEntriesFollowTheSize)
{
    struct Case {
        uint64_t size;
        uint8_t bytes[5]; // entries 0x27, 0x2d, 0x2e, 0x2f, 0x30
    };
    const Case cases[] = {
        {256 * KiB, {0x11, 0x00, 0x00, 0x00, 0x02}},
        {64 * MiB, {0x19, 0xFF, 0x00, 0x00, 0x02}},
        {4096 * MiB, {0x1F, 0xFF, 0x3F, 0x00, 0x02}},
    };
    const uint32_t entries[] = {0x27, 0x2d, 0x2e, 0x2f, 0x30};
    for (const Case& c : cases) {
        FlashRig r(flashParams(c.size));
        r.command(0, 0x00980098);
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ(c.bytes[i] * 0x10001u, r.read(entries[i] * 4)) << std::hex << c.size << " entry " << entries[i];
    }
}

// After read status in block 0, block 1 answers the status only with the
// read-status logic; writes always take the memory slave's device path.
TEST(IntelStrataFlash, ReadStatusLogicRoutesTheOtherBlocks)
{
    for (bool logic : {false, true}) {
        FlashRig r(flashParams(512 * KiB, {{"enable_read_status_logic", logic ? "true" : "false"}}));
        EXPECT_EQ(0xe7ff0010u, r.read(block));
        r.command(0, 0x00700070);
        EXPECT_EQ(0x00800080u, r.read(0));
        EXPECT_EQ(logic ? 0x00800080u : 0xe7ff0010u, r.read(block)) << logic;
        r.command(0, 0x00ff00ff);
        EXPECT_EQ(0xe7ff0010u, r.read(block));
        EXPECT_EQ(0xe7ff0010u, r.read(0));
    }
}

// Array reads are served from storage: with every trace on, only reads in
// a command mode, and the first array read that switches the block back,
// reach the device. A master that kept its way to the page follows the
// switches.
TEST(IntelStrataFlash, ArrayReadsNeverReachTheDevice)
{
    FlashRig r(flashParams(256 * KiB, {{"diagnostics", "4"}}));
    r.take();
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(0xe7ff0010u, r.read(0x1000));
        EXPECT_EQ(0xe800e800u, r.read(0x1004));
    }
    EXPECT_EQ(0u, r.tracesOf(": READ:"));
    r.command(0x1000, 0x00700070);
    EXPECT_EQ(0x00800080u, r.read(0x1000));
    EXPECT_EQ(1u, r.tracesOf(": READ:"));
    r.command(0x1000, 0x00ff00ff);
    EXPECT_EQ(0xe7ff0010u, r.read(0x1000)); // switches the block back
    EXPECT_EQ(2u, r.tracesOf(": READ:"));
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(0xe800e800u, r.read(0x1004));
    EXPECT_EQ(2u, r.tracesOf(": READ:"));
    EXPECT_EQ("board.flash0: READ: address 0x1000 with edit_state=NOR_FLASH_READ_STATUS (0x700070)\n",
              r.control->texts()[2]);
}

// A generator whose stored channel holds the page's storage: the switch of
// the block to the device and back reaches it too.
TEST(IntelStrataFlash, AKeptChannelFollowsTheBlockSwitches)
{
    FlashRig r;
    pv::Bus port;
    pv::ChannelBusMaster master(&port);
    pv::TransactionGeneratorImpl generator(nullptr, &master);
    port.connect(*r.flash->findPort("pvbus"));
    const auto read = [&](uint64_t address) {
        uint32_t value = 0;
        EXPECT_TRUE(generator.read(address, 2, &value, false, nullptr));
        return value;
    };
    const auto write = [&](uint64_t address, uint32_t value) {
        EXPECT_TRUE(generator.write(address, 2, &value, false, nullptr));
    };
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(0xe7ff0010u, read(0x1000));
    write(0x1000, 0x00700070);
    EXPECT_EQ(0x00800080u, read(0x1000));
    EXPECT_EQ(0x00800080u, read(0x1008));
    write(0x1000, 0x00ff00ff);
    EXPECT_EQ(0xe7ff0010u, read(0x1000));
    EXPECT_EQ(0xe800e800u, read(0x1004));
    write(0x1000, 0x00900090);
    EXPECT_EQ(0x00890089u, read(0x0));
    EXPECT_EQ(0u, read(0x1000)) << "word 0x400 of the block: past the codes";
    write(0x1000, 0x00ff00ff);
    EXPECT_EQ(0xe7ff0010u, read(0x1000));
}

TEST(IntelStrataFlash, EraseAndProgram)
{
    FlashRig r(flashParams(256 * KiB, {{"unphysical_writes", "false"}, {"diagnostics", "3"}}));
    r.command(0x8, 0x00200020); // not the block start: nothing erased
    r.command(0x8, 0x00d000d0);
    EXPECT_EQ(0x00800080u, r.read(0));
    r.command(0x0, 0x00200020);
    r.command(0x0, 0x00d000d0);
    EXPECT_EQ(0x00800080u, r.read(0));
    r.command(0, 0x00ff00ff);
    EXPECT_EQ(0xffffffffu, r.read(0));
    EXPECT_EQ(0xffffffffu, r.read(block - 4));
    ASSERT_EQ(1u, r.bus->write(0, 0x40, 1));
    ASSERT_EQ(1u, r.bus->write(0, 0x0f, 1));
    r.take();
    ASSERT_EQ(1u, r.bus->write(0, 0x40, 1));
    ASSERT_EQ(1u, r.bus->write(0, 0x12, 1));
    EXPECT_EQ(1u, r.tracesOf("board.flash0: flash write tries to set bits which are already clear: 'overwriting' "
                             "0xf with 0x12\n"));
    r.command(0, 0x00ff00ff);
    EXPECT_EQ(0x02u, r.bus->value(0, 1)) << "AND-ed";

    FlashRig over(flashParams(512 * KiB));
    ASSERT_EQ(1u, over.bus->write(0, 0x40, 1));
    ASSERT_EQ(1u, over.bus->write(0, 0x0f, 1));
    ASSERT_EQ(1u, over.bus->write(0, 0x40, 1));
    ASSERT_EQ(1u, over.bus->write(0, 0x12, 1));
    over.command(0, 0x00ff00ff);
    EXPECT_EQ(0x12u, over.bus->value(0, 1)) << "overwritten";
    // Program setup, then data to another block: a command there.
    over.command(0, 0x00400040);
    over.command(block + 0x10, 0x00900090);
    EXPECT_EQ(0x00890089u, over.read(block));
}

TEST(IntelStrataFlash, BufferedWriteEndsOnTheCountOrAnOverrun)
{
    FlashRig r(flashParams(256 * KiB, {{"diagnostics", "1"}}));
    r.command(0x100, 0x00e800e8);
    r.command(0x100, 0x0000000f); // 64 bytes
    for (uint32_t i = 0; i < 16; ++i) {
        EXPECT_EQ(0x00800080u, r.read(0x100)) << i;
        r.command(0x100 + 4 * i, 0x1000 + i);
    }
    EXPECT_EQ(0x00d000d0u, r.flash->engine().editState());
    r.command(0, 0x00ff00ff);
    EXPECT_EQ(0x100fu, r.read(0x13c));
    r.take();
    r.command(0x200, 0x00e800e8);
    r.command(0x200, 0x0000003f); // 256 bytes: more than the window
    r.command(0x200, 0xaaaa5555);
    r.command(0x280, 0x12345678); // 128 bytes on: outside
    EXPECT_EQ(r.take(), (std::vector<std::string>{
                            "board.flash0: block write overrun; setting edit_state to NOR_FLASH_PROGRAM_VERIFY\n"}));
    r.command(0, 0x00ff00ff);
    EXPECT_EQ(0xaaaa5555u, r.read(0x200));
    EXPECT_EQ(0xe7ff0010u, r.read(0x280)) << "not written";
}

TEST(IntelStrataFlash, BlockLocking)
{
    FlashRig r(flashParams(256 * KiB, {{"model_blocklock", "true"}}));
    // Locked after init: a single program is dropped and sets bit 1.
    r.command(0, 0x00400040);
    r.command(0, 0x00000000);
    EXPECT_EQ(0x00820082u, r.read(0));
    r.command(0, 0x00ff00ff);
    EXPECT_EQ(0xe7ff0010u, r.read(0));
    r.command(0, 0x00500050);
    r.command(0, 0x00600060);
    r.command(0, 0x00d000d0); // unlock
    r.command(0, 0x00900090);
    EXPECT_EQ(0u, r.read(8));
    r.command(0, 0x00600060);
    r.command(0, 0x00010001); // lock
    r.command(0, 0x00900090);
    EXPECT_EQ(0x00010001u, r.read(8));
    r.command(0, 0x00600060);
    r.command(0, 0x002f002f); // lock down
    r.command(0, 0x00600060);
    r.command(0, 0x00d000d0); // refused: bit 4
    EXPECT_EQ(0x00900090u, r.read(0));
    r.command(0, 0x00900090);
    EXPECT_EQ(0x00020002u, r.read(8));
    // Erase ignores the locks.
    r.command(0, 0x00200020);
    r.command(0, 0x00ff00ff);
    EXPECT_EQ(0xffffffffu, r.read(0));
}

TEST(IntelStrataFlash, UnknownCommandsAndTheirReads)
{
    FlashRig r(flashParams(256 * KiB, {{"diagnostics", "1"}}));
    r.take();
    r.command(0, 0x00330033);
    EXPECT_EQ(0xdeaddeadu, r.read(0));
    EXPECT_EQ(r.take(), (std::vector<std::string>{
                            "board.flash0: write has set state machine to an unknown state 330033\n",
                            "board.flash0: in unknown read mode 3342387(0x330033): returning 0xdeaddead\n"}));
    r.command(0, 0x00500050); // clear status: a set-up code, no read mode
    EXPECT_EQ(0xdeaddeadu, r.read(0));
    EXPECT_EQ(r.take(), (std::vector<std::string>{
                            "board.flash0: in unknown read mode 5242960(0x500050): returning 0xdeaddead\n"}));
}

TEST(IntelStrataFlash, RefusedAccesses)
{
    FlashRig trap(flashParams(256 * KiB, {{"trapwrite", "true"}}));
    trap.take();
    EXPECT_EQ(2u, trap.bus->write(0, 0x00900090));
    EXPECT_EQ(trap.take(), (std::vector<std::string>{"board.flash0: write to flash-memory-used-as-ROM trapped\n"}));
    EXPECT_EQ(0xe7ff0010u, trap.read(0));

    FlashRig r(flashParams(256 * KiB, {{"diagnostics", "1"}}));
    r.command(0, 0x00700070);
    r.take();
    EXPECT_EQ(2u, r.bus->read(2, 4).status);
    EXPECT_EQ(r.take(), (std::vector<std::string>{"board.flash0: unaligned read - aborting\n"}));
    EXPECT_EQ(2u, r.bus->write(2, 0xff, 4));
    EXPECT_EQ(r.take(), (std::vector<std::string>{"board.flash0: unaligned write - aborting\n"}));
}

TEST(IntelStrataFlash, SizeIsWholeBlocksAndAtLeastOne)
{
    FlashRig odd(flashParams(0x50000));
    const std::vector<periphtest::Message> expected = {
        {"board.flash0: size of flash device (0x50000 bytes) must be a whole number of 0x40000-byte blocks\n", -2}};
    EXPECT_EQ(odd.control->messages, expected);
    FlashRig small(flashParams(0x8000));
    EXPECT_EQ(0x40000u, small.flash->engine().deviceSize());
    EXPECT_TRUE(small.control->messages.empty());
}

// The debugger's paths store without commands: the device's debugWrite and
// the memory view, whose addresses wrap at the size.
TEST(IntelStrataFlash, DebugWritesBypassTheCommands)
{
    FlashRig r;
    pv::Device device;
    device.connect(*r.flash->findPort("mem_port"));
    uint8_t data[16] = {0x90, 0x00, 0x90, 0x00};
    pv::AccessBuffer record;
    record.data = data;
    record.accessSize = 2;
    EXPECT_EQ(1u, device.debugWrite(pv::WriteTransaction(0x10, &record, nullptr)).status);
    record.accessSize = 4; // 16 bytes
    EXPECT_EQ(2u, device.debugWrite(pv::WriteTransaction(0x20, &record, nullptr)).status);
    EXPECT_EQ(0x00900090u, r.read(0x10));
    EXPECT_EQ(0x00ff00ffu, r.flash->engine().editState());

    const uint32_t access[2] = {2, 1};
    const uint64_t cells[2] = {0xAB, 0xCD};
    EXPECT_EQ(0u, r.flash->debugMemoryWrite(0, 0, 256 * KiB + 0x20, 2, cells, false, access));
    EXPECT_EQ(0xCDABu, r.bus->value(0x20, 2));
    uint64_t back[2] = {};
    EXPECT_EQ(0u, r.flash->debugMemoryRead(0, 0, 0x20, 2, back, false, access));
    EXPECT_EQ(0xABu, back[0]);
    EXPECT_EQ(0xCDu, back[1]);
}

// After configure the debugger sees the array as "ram_contents": one 4 GiB
// space with one block, whatever the flash's size, in which the array
// repeats every size bytes; written and read without commands.
TEST(IntelStrataFlash, TheDebuggerSeesTheArrayAsOneFixedMemorySpace)
{
    for (const uint64_t size : {256 * KiB, 512 * KiB}) {
        SCOPED_TRACE(size);
        const ke::Params params = flashParams(size);
        FlashRig r(params);
        r.control->port.configure(params);
        ke::TUVOBase* adaptor = r.flash->getDebugAdaptor();
        ASSERT_NE(adaptor, nullptr);
        uint32_t count = 0;
        eslapi::TUVOMemorySpaceInfo_t spaces[2];
        ASSERT_EQ(0u, adaptor->TUVOMemGetSpaces(0, 2, &count, spaces));
        ASSERT_EQ(1u, count);
        EXPECT_STREQ("ram_contents", spaces[0].name);
        EXPECT_STREQ("RAM content (little-endian for access size > 1 byte)", spaces[0].description);
        EXPECT_EQ(0xFFFFFFFFu, spaces[0].maxAddress);
        eslapi::TUVOMemoryBlockInfo_t blocks[2];
        ASSERT_EQ(0u, adaptor->TUVOMemGetBlocks(0, 0, 2, &count, blocks));
        ASSERT_EQ(1u, count);
        EXPECT_EQ(0u, blocks[0].startAddress);
        EXPECT_EQ(0xFFFFFFFFu, blocks[0].endAddress);
        EXPECT_EQ(2u, blocks[0].access);

        eslapi::TUVOCompleteAddress_t at = {};
        at.address = block + 0x40;
        const uint8_t written[4] = {0x98, 0x00, 0x98, 0x00};
        ASSERT_EQ(0u, adaptor->TUVOMemWrite(at, 4, 1, written, &count, 0));
        EXPECT_EQ(0x00980098u, r.read(block + 0x40));
        EXPECT_EQ(0xe7ff0010u, r.read(block)) << "still reading the array";
        uint8_t back[4] = {};
        ASSERT_EQ(0u, adaptor->TUVOMemRead(at, 4, 1, back, &count, 0));
        EXPECT_EQ(0, std::memcmp(back, written, 4));

        // Past the flash's end the view shows the flash again.
        const uint8_t first[4] = {0x10, 0x00, 0xff, 0xe7};
        for (const uint64_t address : {size, 2 * size, uint64_t(0x100000000ull - size)}) {
            SCOPED_TRACE(address);
            at.address = address;
            std::memset(back, 0, sizeof back);
            ASSERT_EQ(0u, adaptor->TUVOMemRead(at, 4, 1, back, &count, 0));
            EXPECT_EQ(4u, count);
            EXPECT_EQ(0, std::memcmp(back, first, 4));
        }
        at.address = size + block + 0x80;
        ASSERT_EQ(0u, adaptor->TUVOMemWrite(at, 4, 1, written, &count, 0));
        EXPECT_EQ(0x00980098u, r.read(block + 0x80)) << "a write past the end lands in the flash";
    }
}

TEST(IntelStrataFlash, ResetKeepsTheArray)
{
    FlashRig r(flashParams(256 * KiB, {{"diagnostics", "1"}}));
    ASSERT_EQ(1u, r.bus->write(0, 0x40, 1));
    ASSERT_EQ(1u, r.bus->write(0, 0x55, 1));
    r.take();
    r.control->port.reset(0);
    EXPECT_EQ(r.take(), (std::vector<std::string>{"board.flash0: reset\n"}));
    EXPECT_EQ(0x55u, r.bus->value(0, 1));
    EXPECT_EQ(0x00ff00ffu, r.flash->engine().editState());
}

} // namespace
