// The top-level system, the board, the RAM device and the wide OR gate,
// built through their factories and driven from outside.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "bus/mapper/remap_request.h"
#include "bus/pvbusmaster_t.h"
#include "bus/slave/bus_slave.h"
#include "bus/slave/pv_bus_slave_memory_cp.h"
#include "framework/component_factory.h"
#include "framework/debug/tuvo_base.h"
#include "framework/instantiate_component.h"
#include "framework/ke_control_protocol.h"
#include "framework/signal.h"
#include "gen/system/iot_velmora_get_factory.h"
#include "gen/system/component_iot_velmora.h"
#include "gen/system/component_quarn_board.h"
#include "gen/system/component_ram_device.h"
#include "gen/system/component_wide_or_gate.h"
#include "components/clocks/clock_divider.h"
#include "components/clocks/frequency_multiplier.h"
#include "tests/framework/fake_environment.h"
#include "tests/gen/components/port_links.h"

namespace {

using namespace IoT_Velmora_NMS;

// Builds a component through its factory and hands ownership to the caller. The cast is unchecked,
// so C must be the class that getFactory's factory creates. Without a context the component is
// built with a null one, which the gate and RAM tests rely on.
template <class C>
std::unique_ptr<C> make(ke::ComponentFactory* (*getFactory)(), const char* name, const ke::Params& params = {},
                        ke::SimulationContext* context = nullptr)
{
    ke::ComponentFactory* factory = getFactory();
    ke::ComponentBase* made = ke::instantiateComponent(factory, name, context, params);
    // The factory is needed only for the construction; the component stays in use after this
    // release.
    factory->release();
    return std::unique_ptr<C>(static_cast<C*>(made));
}

// The environment's side of a component's "$control".
struct Driver {
    // Binds the message handler before connecting, so a message sent as soon as the link exists
    // already has a receiver. Init is left to the caller. The handler is bound to this object's
    // address, so a Driver must not be moved or copied once built.
    explicit Driver(ke::ComponentBase& c)
    {
        port.message.bind<&Driver::onMessage>(this);
        port.connect(*c.findPort("$control"));
    }
    // Severity comes first, then a space and the unchanged text, newline included: severity 1 with
    // "Power-On Reset button Set\n" is stored as "1 Power-On Reset button Set\n".
    void onMessage(const std::string& text, int severity) { messages.push_back(std::to_string(severity) + " " + text); }
    ke::KEControlProtocol port;
    std::vector<std::string> messages;
};

// A signal end that records what reaches it.
struct Probe {
    // The port holds this object's address as its receiver, so a Probe has to stay where it was
    // constructed. What it records accumulates until the Probe is destroyed; nothing clears the
    // list between steps.
    Probe() { port.setValue.bind<&Probe::record>(this); }
    void record(ke::Signal::State s) { states.push_back(s); }
    ke::Signal port;
    std::vector<ke::Signal::State> states;
};

const ke::Signal::State Set = ke::Signal::Set;
const ke::Signal::State Clear = ke::Signal::Clear;

// ---- the wide OR gate ----

struct Gate {
    // Wires the eight inputs and the output first and runs init last, so anything init sent on the
    // output would already be recorded. The diagnostics level is passed as text because parameters
    // are given as strings.
    explicit Gate(const char* diagnostics = "0")
    {
        ke::Params p;
        p["diagnostics"] = diagnostics;
        gate = make<Component__WideOrGate>(&WideOrGate_GetFactory, "top:resetOrGate", p);
        for (int i = 0; i < 8; ++i)
            drivers[i].connect(*gate->findPortArrayElement("input", i));
        out.port.connect(*gate->findPort("output"));
        driver.reset(new Driver(*gate));
        driver->port.init();
    }
    // Members are destroyed in reverse order, so the driver, the probe and the input signals go
    // before the gate whose ports they are connected to.
    std::unique_ptr<Component__WideOrGate> gate;
    ke::Signal drivers[8];
    Probe out;
    std::unique_ptr<Driver> driver;
};

TEST(WideOrGate, OutputIsSetWhileAnyInputIsSet)
{
    // The third column is the whole history of the output up to that step, not just what the step
    // adds. A step that repeats the previous row's list therefore asserts that nothing new was
    // sent.
    const struct Step {
        int input;
        ke::Signal::State state;
        std::vector<ke::Signal::State> sentSoFar;
    } steps[] = {
        {1, Clear, {}},            // already Clear after init: nothing
        {1, Set, {Set}},           // the first Set input
        {2, Set, {Set}},           // still Set: nothing more
        {1, Clear, {Set}},         // input 2 holds it
        {2, Clear, {Set, Clear}},  // the last one goes
        {7, Set, {Set, Clear, Set}},
        {7, Set, {Set, Clear, Set}},  // repeated: only compared
    };
    // One gate serves the whole table, so the rows depend on their order: input 2 can hold the
    // output in the fourth row only because the third row set it.
    Gate g;
    for (const Step& s : steps) {
        g.drivers[s.input].setValue(s.state);
        EXPECT_EQ(g.out.states, s.sentSoFar) << "input " << s.input;
    }
}

TEST(WideOrGate, TracesAtLevelFourOnly)
{
    {
        Gate g("4");
        // Capture starts after construction and init, so only the lines caused by the one input
        // change are compared.
        testing::internal::CaptureStdout();
        g.drivers[1].setValue(Set);
        // The scan goes up from input 0 and stops at the first set input: with input 1 set, inputs
        // 0 and 1 are reported and 2 to 7 are not.
        EXPECT_EQ(testing::internal::GetCapturedStdout(),
                  "resetOrGate::setvalue(1,Set)\n"
                  "resetOrGate using input 0 which is clear\n"
                  "resetOrGate using input 1 which is set\n"
                  "resetOrGate calculation returned Set\n"
                  "resetOrGate returning Set\n");
    }
    Gate quiet("3");
    testing::internal::CaptureStdout();
    quiet.drivers[1].setValue(Set);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
}

TEST(WideOrGate, DebugWritesAreKeptUnclampedParametersClamped)
{
    // A construction value of 9 is limited to the top level 4, which the first read shows; the
    // same 9 written through the debug call below is kept as it is.
    Gate g("9");
    int64_t value = 0;
    EXPECT_EQ(g.gate->parameter_read_func(0x10000000, &value), 0);
    EXPECT_EQ(value, 4);
    value = 9;
    EXPECT_EQ(g.gate->parameter_write_func(0x10000000, &value), 0);
    // Cleared first, so the 9 expected next can only come from the component and not from the
    // variable that was just written.
    value = 0;
    g.gate->parameter_read_func(0x10000000, &value);
    EXPECT_EQ(value, 9);
}

// ---- the RAM device ----

struct Ram {
    // Connects the driver but does not run init, so a test can look at the device before it
    // starts. Each test calls init, and terminate at its end, through the driver.
    explicit Ram(const ke::Params& p = ke::Params())
    {
        ram = make<Component__RAMDevice>(&RAMDevice_GetFactory, "top:ram", p);
        driver.reset(new Driver(*ram));
    }
    // The cast is unchecked and relies on the child named "bus_slave" being a pv::BusSlave.
    pv::BusSlave& slave() { return static_cast<pv::BusSlave&>(*ram->findChild("bus_slave")); }
    std::vector<uint64_t> read(uint64_t address, uint32_t count)
    {
        // The cells start as 0xAA, a value that is in neither the fill pattern nor the written
        // data, so a cell the read leaves alone shows up in the comparison. With a count of 0 the
        // result is an empty vector.
        std::vector<uint64_t> cells(count, 0xAA);
        const uint32_t access[2] = {count, 1};
        ram->debugMemoryRead(0, 0, address, count, cells.data(), false, access);
        return cells;
    }
    std::unique_ptr<Component__RAMDevice> ram;
    std::unique_ptr<Driver> driver;
};

TEST(RAMDevice, FillPatternAndTheBoundSizeReachTheSlave)
{
    ke::Params p;
    p["bus_slave.size"] = "0x10";  // bound: replaced silently
    p["size"] = "0x10000";
    Ram r(p);
    // Checked before init: the device's own size, 0x10000, has reached the child during
    // construction, in place of the 0x10 given to the child directly.
    EXPECT_EQ(r.slave().size, 0x10000u);
    r.driver->port.init();
    // The pattern is eight bytes long. Read as little-endian words it is 0xDFDFDFCF at offsets
    // divisible by 8 and 0xCFDFDFDF four bytes later, the two values the board tests expect from
    // untouched memory.
    EXPECT_EQ(r.read(0, 8), (std::vector<uint64_t>{0xCF, 0xDF, 0xDF, 0xDF, 0xDF, 0xDF, 0xDF, 0xCF}));
    EXPECT_FALSE(r.slave().config.enable_atomic_ops);  // no configure call
    r.driver->port.terminate();
}

TEST(RAMDevice, AtomicOperationsAreConfiguredOnce)
{
    ke::Params p;
    p["enable_atomic_ops"] = "true";
    p["size"] = "0x1000";
    Ram r(p);
    r.driver->port.init();
    // Compare the test above, where the parameter is not given and the flag is still false after
    // init.
    EXPECT_TRUE(r.slave().config.enable_atomic_ops);
    r.driver->port.terminate();
}

TEST(RAMDevice, CheckpointObjectLivesFromInitToTerminate)
{
    ke::Params p;
    p["size"] = "0x1000";
    Ram r(p);
    // The adaptor is created here but not deleted by the test; after terminate the device no
    // longer returns one. It is set before init so that the checkpoint interface can be found in
    // its registry afterwards.
    r.ram->setDebugAdaptor(new ke::TUVOBase("ram", r.ram.get()));
    EXPECT_EQ(r.ram->getCheckpointObject(), nullptr);
    r.driver->port.init();
    ASSERT_NE(r.ram->getCheckpointObject(), nullptr);
    // The cast turns the object into the interface type before comparing, because a base class
    // pointer can differ in address from the pointer to the whole object.
    EXPECT_EQ(r.ram->getDebugAdaptor()->getInterfaceRegistry().ObtainInterface("CheckpointInterface0", 0, nullptr),
              static_cast<eslapi::CAInterface*>(r.ram->getCheckpointObject()));
    r.driver->port.terminate();
    EXPECT_EQ(r.ram->getCheckpointObject(), nullptr);
    EXPECT_EQ(r.ram->getDebugAdaptor(), nullptr);
}

TEST(RAMDevice, DebugMemoryWrapsSplitsAndWritesLowBytes)
{
    ke::Params p;
    p["size"] = "0x2000";
    // Both fill values are zero, so a byte that was not written reads as 0 and stands out from the
    // written sequence.
    p["fill1"] = "0";
    p["fill2"] = "0";
    Ram r(p);
    r.driver->port.init();
    std::vector<uint64_t> bytes(16);
    for (uint32_t i = 0; i < 16; ++i)
        bytes[i] = 0x100 + i;  // only the low byte is stored
    const uint32_t access[2] = {16, 1};
    // The write starts 8 bytes before the end of the 0x2000-byte memory. Values 0 to 7 land at
    // 0x1FF8 to 0x1FFF, and 8 to 15 continue at addresses 0 to 7.
    r.ram->debugMemoryWrite(0, 0, 0x2000 - 8, 16, bytes.data(), false, access);  // wraps to 0
    std::vector<uint64_t> expected(16);
    for (uint32_t i = 0; i < 16; ++i)
        expected[i] = i;
    EXPECT_EQ(r.read(0x2000 - 8, 16), expected);
    // 0x2000 wraps to address 0, where the write above left its ninth value, 8.
    EXPECT_EQ(r.read(0x2000, 1), (std::vector<uint64_t>{8}));  // the size addresses byte 0
    // Element 8 is address 0x1000, the first byte after the 4 KB boundary. It was not written, so
    // the zero fill is expected there.
    EXPECT_EQ(r.read(0xFF8, 16)[8], 0u);  // across a page end
    EXPECT_EQ(r.read(0, 0), std::vector<uint64_t>());
    // More bytes than cell words: never past the words given.
    std::vector<uint64_t> two(3, 0xAA);
    // The pair asks for more bytes than the two cells requested. The third cell exists only as a
    // guard: it must still be 0xAA after the call, while the first two hold the bytes at 0x1FF8
    // and 0x1FF9.
    const uint32_t wide[2] = {2, 4};
    r.ram->debugMemoryRead(0, 0, 0x1FF8, 2, two.data(), false, wide);
    EXPECT_EQ(two, (std::vector<uint64_t>{0, 1, 0xAA}));
    r.driver->port.terminate();
}

TEST(RAMDevice, TheDebuggerSeesTheContentsThroughTheAdaptor)
{
    ke::Params p;
    p["size"] = "0x2000";
    Ram r(p);
    // Unlike the other RAM tests this one runs configure before init and sets no adaptor by hand,
    // yet expects the device to have one afterwards.
    r.driver->port.configure(ke::Params());
    r.driver->port.init();
    ke::TUVOBase* adaptor = r.ram->getDebugAdaptor();
    ASSERT_NE(adaptor, nullptr);
    eslapi::TUVOCompleteAddress_t at = {};
    // The last four bytes of the memory. 0x1FFC lies 4 past a multiple of 8, so the second half of
    // the fill pattern is expected: DF DF DF CF.
    at.address = 0x1FFC;
    uint8_t data[4] = {};
    uint32_t count = 0;
    ASSERT_EQ(0u, adaptor->TUVOMemRead(at, 4, 1, data, &count, 0));
    EXPECT_EQ(4u, count);
    EXPECT_EQ((std::vector<uint8_t>{0xDF, 0xDF, 0xDF, 0xCF}), std::vector<uint8_t>(data, data + 4));
    const uint8_t value = 0x5A;
    ASSERT_EQ(0u, adaptor->TUVOMemWrite(at, 1, 1, &value, &count, 0));
    // Reads the byte back by the component's own debug call, which shows that the adaptor and the
    // component work on the same contents.
    EXPECT_EQ(r.read(0x1FFC, 1), (std::vector<uint64_t>{0x5A}));
    r.driver->port.terminate();
}

TEST(RAMDevice, SizeZeroIsTheWholeRange)
{
    ke::Params p;
    // Zero does not mean an empty memory here: it lifts the limit, so addresses are not wrapped at
    // a size.
    p["size"] = "0";
    Ram r(p);
    r.driver->port.init();
    const uint64_t high = 0x10000000000ull;  // beyond any 32-bit or default size
    std::vector<uint64_t> one = {0x5A};
    const uint32_t access[2] = {1, 1};
    r.ram->debugMemoryWrite(0, 0, high, 1, one.data(), false, access);
    EXPECT_EQ(r.read(high, 1), (std::vector<uint64_t>{0x5A}));
    // Address 2^40 is a multiple of any smaller power of two, so a wrapped write would have landed
    // on byte 0. That byte still holding 0xCF shows the high address was kept whole.
    EXPECT_EQ(r.read(0, 4), (std::vector<uint64_t>{0xCF, 0xDF, 0xDF, 0xDF}));
    r.driver->port.terminate();
}

// ---- the board ----

struct Request : pv::RemapRequest {
    // A minimal request for calling the remap functions directly: it captures nothing and drops
    // responses, so only the address and the function's return value matter.
    const CapturedAccess* captureTransaction() override { return nullptr; }
    void respond(pv::Tx_Result) override {}
};

// Takes the remap function as a member pointer so that one helper serves both the flash and the
// SRAM window. A result of 0 means the address lies inside the window, 0xFFFFFFFF that it lies
// outside.
uint32_t remapAt(uint32_t (Component__Quarn_Board::*remap)(pv::RemapRequest&), Component__Quarn_Board& board,
                 uint64_t address)
{
    Request r;
    r.address = address;
    return (board.*remap)(r);
}

TEST(QuarnBoard, WindowsFollowTheSizesAndDebugWrites)
{
    std::unique_ptr<Component__Quarn_Board> board = make<Component__Quarn_Board>(&Quarn_Board_GetFactory, "top:board");
    // Sizes are in megabytes. The default flash window is 8 MB, so 0x7FFFFF is its last byte and
    // 0x800000 the first one beyond; the SRAM default of 32 MB ends at 0x1FFFFFF.
    EXPECT_EQ(remapAt(&Component__Quarn_Board::flashRemap, *board, 0x7FFFFF), 0u);
    EXPECT_EQ(remapAt(&Component__Quarn_Board::flashRemap, *board, 0x800000), 0xFFFFFFFFu);
    EXPECT_EQ(remapAt(&Component__Quarn_Board::sramRemap, *board, 0x1FFFFFF), 0u);
    int64_t hundred = 100;
    // This identifier is xnvm_size, the flash size. At construction it is limited to 64, but a
    // debug write is stored unchanged.
    EXPECT_EQ(board->parameter_write_func(0x1000000B, &hundred), 0);
    int64_t back = 0;
    board->parameter_read_func(0x1000000B, &back);
    EXPECT_EQ(back, 100);  // no clamp
    // The window is worked out from the current value: 100 MB reaches up to 0x63FFFFF, so
    // 0x3FFFFFF, which was outside the 8 MB window, is now inside.
    EXPECT_EQ(remapAt(&Component__Quarn_Board::flashRemap, *board, 0x3FFFFFF), 0u);

    ke::Params p;
    p["xnvm_size"] = "64";
    p["cvm_size"] = "4";
    // A second board, because these sizes are given at construction. 64 MB puts 0x800000 inside
    // the flash window, and 4 MB ends the SRAM window at 0x3FFFFF.
    board = make<Component__Quarn_Board>(&Quarn_Board_GetFactory, "top:board", p);
    EXPECT_EQ(remapAt(&Component__Quarn_Board::flashRemap, *board, 0x800000), 0u);
    EXPECT_EQ(remapAt(&Component__Quarn_Board::sramRemap, *board, 0x3FFFFF), 0u);
    EXPECT_EQ(remapAt(&Component__Quarn_Board::sramRemap, *board, 0x400000), 0xFFFFFFFFu);
}

// A master on the board's bus port.
struct BoardBus {
    // Connects the master before the board's init, so a test can start accesses as soon as the
    // constructor returns.
    explicit BoardBus(const ke::Params& p = ke::Params())
    {
        board = make<Component__Quarn_Board>(&Quarn_Board_GetFactory, "top:board", p, &env.context);
        driver.reset(new Driver(*board));
        master.init(0, "tester", nullptr, nullptr);
        master.connect(*board->findPort("pvbus_s"));
        driver->port.init();
    }
    // Terminate runs while the board, driver and environment still exist, since members are
    // destroyed only after the destructor's body.
    ~BoardBus() { driver->port.terminate(); }
    // On a write, value supplies the data, lowest byte first. On a read it is overwritten with the
    // bytes that came back, even if the access failed, so check the result before using it. The
    // buffer limits bytes to 8.
    pv::Tx_Result access(bool write, uint64_t address, uint32_t bytes, uint64_t& value)
    {
        pv::TransactionAttributes attributes;
        pv::RequestHead head;
        uint8_t data[8] = {};
        for (uint32_t i = 0; i < bytes; ++i)
            data[i] = static_cast<uint8_t>(value >> (8 * i));
        pv::AccessDescriptor descriptor;
        // The descriptor takes the power of two: 1, 2, 4 and 8 bytes become 0, 1, 2 and 3. Any
        // other count is treated as 8, so callers should pass one of these four.
        descriptor.accessSize = bytes == 1 ? 0 : bytes == 2 ? 1 : bytes == 4 ? 2 : 3;
        descriptor.data = data;
        const pv::Tx_Result result = write ? master.write(attributes, head, address, descriptor)
                                           : master.read(attributes, head, address, descriptor);
        if (!write) {
            value = 0;
            for (uint32_t i = 0; i < bytes; ++i)
                value |= uint64_t(data[i]) << (8 * i);
        }
        return result;
    }
    uint64_t read(uint64_t address, uint32_t bytes = 4)
    {
        uint64_t value = 0;
        // A failed access is recorded with its address but does not stop the test; the value is
        // returned either way. To test for a refusal, call access directly.
        EXPECT_TRUE(access(false, address, bytes, value).isOK()) << std::hex << address;
        return value;
    }
    // The environment is declared first and so destroyed last, because the board was built with a
    // pointer to its context.
    fakeenv::Environment env;
    std::unique_ptr<Component__Quarn_Board> board;
    std::unique_ptr<Driver> driver;
    pv::pvbusmaster_t master;
};

TEST(QuarnBoard, AMasterReachesTheMemoriesThroughTheRanges)
{
    BoardBus bus;
    // DRAM at 0x80000000: the fill pattern, its last byte at 0xFFFFFFFF.
    EXPECT_EQ(bus.read(0x80000000), 0xDFDFDFCFu);
    EXPECT_EQ(bus.read(0x80000004), 0xCFDFDFDFu);
    // The last byte is at offset 0x7FFFFFFF, the eighth byte of a pattern group, hence 0xCF.
    EXPECT_EQ(bus.read(0xFFFFFFFF, 1), 0xCFu);
    uint64_t value = 0x5A;
    EXPECT_TRUE(bus.access(true, 0xFFFFFFFF, 1, value).isOK());
    EXPECT_EQ(bus.read(0xFFFFFFFF, 1), 0x5Au);
    // SRAM at 0x02000000 through its window.
    EXPECT_EQ(bus.read(0x02000000), 0xDFDFDFCFu);
    value = 0x12345678;
    // 0x023FFFFC is the last word of the first 4 MB, and 0x02400000 below is the word right after
    // it. With the default size both belong to the window; the next test cuts it between them.
    EXPECT_TRUE(bus.access(true, 0x023FFFFC, 4, value).isOK());
    EXPECT_EQ(bus.read(0x023FFFFC), 0x12345678u);
    EXPECT_EQ(bus.read(0x02400000), 0xDFDFDFCFu);  // cvm_size 32: still SRAM
}

TEST(QuarnBoard, ASmallerSramWindowEndsWhereItsSizeSays)
{
    ke::Params p;
    p["cvm_size"] = "4";
    BoardBus bus(p);
    // Offset 0x3FFFFC is 4 past a multiple of 8, so the word is the second half of the fill
    // pattern.
    EXPECT_EQ(bus.read(0x023FFFFC), 0xCFDFDFDFu);
    uint64_t value = 0;
    // The first word past 4 MB is refused by the bus instead of wrapping to the start of the SRAM.
    EXPECT_FALSE(bus.access(false, 0x02400000, 4, value).isOK());
}

// The flash window from 0x8000000 reaches flash0's command interpreter: the
// identifier command switches the block, whose words then read the codes.
TEST(QuarnBoard, TheFlashWindowReachesTheFlashCommands)
{
    BoardBus bus;
    EXPECT_EQ(bus.read(0x8000000), 0xe7ff0010u);
    EXPECT_EQ(bus.read(0x8000004), 0xe800e800u);
    // The 16-bit command is repeated in both halves of the word, and the codes likewise come back
    // doubled, as in 0x00890089.
    uint64_t command = 0x00900090;
    ASSERT_TRUE(bus.access(true, 0x8000000, 4, command).isOK());
    EXPECT_EQ(bus.read(0x8000000), 0x00890089u);
    EXPECT_EQ(bus.read(0x8000004), 0x00180018u);
    command = 0x00ff00ff;
    ASSERT_TRUE(bus.access(true, 0x8000000, 4, command).isOK());
    // The word has the value it had before the first command, so neither command was stored as
    // data.
    EXPECT_EQ(bus.read(0x8000000), 0xe7ff0010u);
}

TEST(QuarnBoard, CardPresentIsReportedAtLevelFourOnly)
{
    for (const char* level : {"3", "4"}) {
        ke::Params p;
        p["diagnostics"] = level;
        std::unique_ptr<Component__Quarn_Board> board =
            make<Component__Quarn_Board>(&Quarn_Board_GetFactory, "top:board", p);
        Driver driver(*board);
        board->mmcPresent(Set);
        // The card state follows the signal at both levels; the diagnostics level decides only
        // whether it is reported.
        EXPECT_TRUE(board->isCardPresent());
        board->mmcPresent(Clear);
        EXPECT_FALSE(board->isCardPresent());
        // Messages have to be flushed before the driver's list is compared.
        board->flushMessages();
        if (std::string(level) == "4")
            EXPECT_EQ(driver.messages, (std::vector<std::string>{"1 board: mmc_present set to 1\n",
                                                                  "1 board: mmc_present set to 0\n"}));
        else
            EXPECT_TRUE(driver.messages.empty());
    }
}

// ---- the top-level system ----

struct Top {
    // Builds the whole system without running init or connecting a driver: parameters, clock
    // factors and links can be checked on the constructed tree alone. Tests that need it running
    // add their own Driver.
    explicit Top(const ke::Params& p = ke::Params())
    {
        top = make<Component__IoT_Velmora>(&IoT_Velmora_GetFactory, "IoT_Velmora", p, &env.context);
    }
    // Returns multiplier over divisor for one of the board's dividers. The name must be that of a
    // clock divider, since the cast is unchecked.
    double clockFactor(const char* divider)
    {
        ke::ComponentBase* board = top->findChild("board");
        return static_cast<ke::ClockDivider&>(*static_cast<KelvorComponent*>(board)->findChild(divider))
            .getMultiplier()
            .getFactor();
    }
    // Walks a dotted path from the top and returns the parameters the last child received. For
    // "board.sram" the loop steps to the board and leaves "sram" for the final lookup; a name
    // without a dot skips the loop. The names must exist, as no step checks for a null child.
    const ke::Params& of(const char* path)
    {
        KelvorComponent* c = top.get();
        std::string rest = path;
        for (size_t dot; (dot = rest.find('.')) != std::string::npos; rest = rest.substr(dot + 1))
            c = static_cast<KelvorComponent*>(c->findChild(rest.substr(0, dot)));
        return static_cast<KelvorComponent*>(c->findChild(rest))->getParameters();
    }
    fakeenv::Environment env;
    std::unique_ptr<Component__IoT_Velmora> top;
};

TEST(IoTVelmora, ValuesChildrenReceive)
{
    ke::Params p;
    // Three of these four values try to change something the parent decides or passes on. The SRAM
    // still gets 33554432, which is 32 MB from the default cvm_size, num_cps stays 2, and
    // disable_visualisation reaches the dashboard as "1".
    p["board.sram.size"] = "0x1000";
    p["board.clock100Hz.div"] = "2";
    p["vis_dashboard.num_cps"] = "4";
    p["disable_visualisation"] = "true";
    Top t(p);
    const struct {
        const char* child;
        const char* key;
        const char* value;
    } rows[] = {
        {"board.sram", "size", "33554432"},
        {"board.dram", "size", "2147483648"},
        {"board.flash0", "size", "67108864"},
        {"board.flash0", "enable_read_status_logic", "1"},
        {"vis_dashboard", "num_cps", "2"},
        {"vis_dashboard", "css_spec", "Velmora"},
        {"vis_dashboard", "scp_name", "Sec Enc: Pravis-S0"},
        {"vis_dashboard", "mcp_name", "Ext Sys: Pravis-E3"},
        {"vis_dashboard", "cluster0_name", "Host: Pravis-H1"},
        {"vis_dashboard", "display_poreset_button", "1"},
        {"vis_dashboard", "per_core_clock", "1"},
        {"vis_dashboard", "display_object", "0"},
        {"vis_dashboard", "disable_visualisation", "1"},
    };
    for (const auto& r : rows)
        EXPECT_EQ(t.of(r.child).find(r.key), r.value) << r.child << "." << r.key;

    // The master clock runs at 1 Hz: a divider's factor is its rate.
    EXPECT_EQ(t.clockFactor("clockRef"), 50000000.0);
    // The fixed multiplier is 100, so a divisor of 2 gives 50.
    EXPECT_EQ(t.clockFactor("clock100Hz"), 50.0);  // div given, mul fixed
    EXPECT_EQ(t.clockFactor("clock32k"), 32768.0);
    ke::Params slow;
    slow["board.ref_clk_frequency"] = "25000000";
    slow["board.clockRef.div"] = "5";  // fixed: replaced
    slow["board.clockRef.mul"] = "7";  // bound: replaced
    // The given 5 and 7 have no effect; the factor is ref_clk_frequency itself. The temporary
    // system lives until the comparison is finished.
    EXPECT_EQ(Top(slow).clockFactor("clockRef"), 25000000.0);
}

TEST(IoTVelmora, ParametersAreClampedAtConstruction)
{
    // Values below or above the range move to the nearest limit: xnvm_size 3 becomes 4 and 100
    // becomes 64, and diagnostics stays within 0 to 4. The last column tells whether the board or
    // the top owns the identifier.
    const struct {
        const char* key;
        const char* given;
        uint32_t id;
        int64_t stored;
        bool onBoard;
    } rows[] = {
        {"board.xnvm_size", "3", 0x1000000B, 4, true},
        {"board.xnvm_size", "100", 0x1000000B, 64, true},
        {"board.ref_clk_frequency", "1000", 0x1000000A, 25000000, true},
        {"diagnostics", "7", 0x10000000, 4, false},
        {"diagnostics", "-1", 0x10000000, 0, false},
        {"diagnostics", "9", 0x10000000, 4, false},
    };
    for (const auto& r : rows) {
        ke::Params p;
        p[r.key] = r.given;
        Top t(p);
        KelvorComponent* owner =
            r.onBoard ? static_cast<KelvorComponent*>(t.top->findChild("board")) : t.top.get();
        // A value that no row stores, so a read that leaves it untouched is noticed.
        int64_t value = -99;
        EXPECT_EQ(owner->parameter_read_func(r.id, &value), 0);
        EXPECT_EQ(value, r.stored) << r.key << "=" << r.given;
    }
    Top t;
    int64_t seven = 7;
    // The wide OR gate and the board keep an out-of-range debug write, but here 7 is stored as 4.
    t.top->parameter_write_func(0x10000000, &seven);  // the top's write clamps
    int64_t value = 0;
    t.top->parameter_read_func(0x10000000, &value);
    EXPECT_EQ(value, 4);
    testing::internal::CaptureStdout();
    // Return codes differ by cause: 1 with a printed error for an unknown identifier, 3 for a null
    // result pointer.
    EXPECT_EQ(t.top->parameter_read_func(5, &value), 1);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "error: Component__IoT_Velmora::parameter_read_func: undefined parameter id '0x00000005'\n");
    EXPECT_EQ(t.top->parameter_read_func(0x10000000, nullptr), 3);
}

TEST(IoTVelmora, TheButtonPulsesTheResetGateInputZero)
{
    for (const char* level : {"0", "1"}) {
        ke::Params p;
        p["diagnostics"] = level;
        // The gate's level is fixed at 4 in both rounds because its trace is how the test sees the
        // pulse arrive; only the top's own level varies.
        p["resetOrGate.diagnostics"] = "4";
        Top t(p);
        Driver driver(*t.top);
        driver.port.init();
        ke::Signal button;
        // The test signal joins the dashboard's poreset port and plays the button. The pulse goes
        // to the top's poreset_button_in, out of poreset_button_out and into gate input 0.
        button.connect(*t.top->findChild("vis_dashboard")->findPort("poreset"));
        testing::internal::CaptureStdout();
        button.setValue(Set);
        button.setValue(Clear);
        const std::string trace = testing::internal::GetCapturedStdout();
        // Searches for the lines instead of comparing the whole trace, which may hold other gate
        // activity.
        EXPECT_NE(trace.find("resetOrGate::setvalue(0,Set)\n"), std::string::npos) << trace;
        EXPECT_NE(trace.find("resetOrGate::setvalue(0,Clear)\n"), std::string::npos) << trace;
        // The host's control registers report their reset-vector note on
        // every power-on reset; only the button's own lines count here.
        std::vector<std::string> own;
        for (const std::string& m : driver.messages)
            if (m.find("PE_RVBAR_LW") == std::string::npos)
                own.push_back(m);
        if (std::string(level) == "0")
            EXPECT_TRUE(own.empty());
        else
            EXPECT_EQ(own, (std::vector<std::string>{"1 Power-On Reset button Set\n",
                                                     "1 Power-On Reset button Clear\n"}));
    }
}

TEST(IoTVelmora, TheResetNetHasTwoDrivers)
{
    Top t;
    Driver driver(*t.top);
    driver.port.init();
    // The probes are connected after init, so their lists start with what the test itself drives.
    Probe soc, host;
    soc.port.connect(*t.top->findChild("soc")->findPort("soc_reset_in"));
    host.port.connect(*t.top->findChild("host")->findPort("poreset"));
    // The host's own reset output joins the net without the gate.
    ke::Port* systop = t.top->findChild("host")->findPort("systop_reset_out");
    ke::Signal tap;
    // The netlist joins this output only to board.reset_in, but the gate's output is joined there
    // too. Through that shared net a Set reaches the soc and the host without passing the gate.
    tap.connect(*systop);
    tap.setValue(Set);
    EXPECT_EQ(soc.states, (std::vector<ke::Signal::State>{Set}));
    EXPECT_EQ(host.states, (std::vector<ke::Signal::State>{Set}));
    // And so does the gate's output. Its Set reaches the board first, whose
    // watchdog resets and drives its reset output (gate input 1) Clear; the
    // gate's Clear reaches the block before the outer Set does.
    ke::Signal watchdog;
    watchdog.connect(*t.top->findChild("resetOrGate")->findPortArrayElement("input", 1));
    watchdog.setValue(Set);
    // The list still begins with the Set from the tap; the Clear and the last Set come from the
    // gate.
    EXPECT_EQ(soc.states, (std::vector<ke::Signal::State>{Set, Clear, Set}));
}

// The netlist: each of the 73 connections links its source and its target
// ("[i]" rows stand for the 64 elements).
TEST(IoTVelmora, EveryConnectionOfTheNetlistIsMade)
{
    // Names are instance, dot, port. "self" means the top's own ports, a number in brackets picks
    // one array element, and "[i]" must appear on both sides of a row, since only the source is
    // searched for it.
    const struct {
        const char* source;
        const char* target;
    } netlist[] = {
        {"board.clk50Hz", "vis_dashboard.clock_50Hz"},
        {"se.se_freq", "vis_dashboard.scp_freq"},
        {"host.cluster_freq[0]", "vis_dashboard.cluster_freq[0]"},
        {"board.REFCLK", "host.REFCLK"},
        {"board.S32KCLK", "host.S32KCLK"},
        {"board.master_clock", "host.master_clock_in"},
        {"board.master_clock", "se.master_clock"},
        {"board.REFCLK", "se.refclk_in"},
        {"board.S32KCLK", "se.clk32k_in"},
        {"vis_dashboard.poreset", "self.poreset_button_in"},
        {"self.poreset_button_out", "resetOrGate.input[0]"},
        {"board.watchdog_reset_out", "resetOrGate.input[1]"},
        {"se.soc_reset_out", "resetOrGate.input[2]"},
        {"resetOrGate.output", "board.reset_in"},
        {"resetOrGate.output", "soc.soc_reset_in"},
        {"resetOrGate.output", "host.poreset"},
        {"resetOrGate.output", "se.poreset"},
        {"host.systop_reset_out", "board.reset_in"},
        {"host.cluster0_ticks[0]", "vis_dashboard.cluster0_ticks[0]"},
        {"host.cluster0_ticks[1]", "vis_dashboard.cluster0_ticks[1]"},
        {"host.cluster0_ticks[2]", "vis_dashboard.cluster0_ticks[2]"},
        {"host.cluster0_ticks[3]", "vis_dashboard.cluster0_ticks[3]"},
        {"se.ticks", "vis_dashboard.scp_ticks"},
        {"host.cluster_freq[0]", "vis_dashboard.c0_core_freq[0]"},
        {"host.cluster_freq[0]", "vis_dashboard.c0_core_freq[1]"},
        {"host.cluster_freq[0]", "vis_dashboard.c0_core_freq[2]"},
        {"host.cluster_freq[0]", "vis_dashboard.c0_core_freq[3]"},
        {"extsys0.extsys_freq", "vis_dashboard.mcp_freq"},
        {"extsys0.ticks", "vis_dashboard.mcp_ticks"},
        {"vis_dashboard.keyboard", "board.keyboard"},
        {"se.sec2ap_mailo0_intr_rec_m", "host.sec2ap_mailo0_intr_rec_s"},
        {"se.sec2ap_mailo1_intr_rec_m", "host.sec2ap_mailo1_intr_rec_s"},
        {"host.ap2sec_mailo0_intr_rec_m", "se.ap2sec_mailo0_intr_rec_s"},
        {"host.ap2sec_mailo1_intr_rec_m", "se.ap2sec_mailo1_intr_rec_s"},
        {"host.host_to_se_pvbus_m", "se.host_to_se_pvbus_s"},
        {"se.se_to_host_pvbus_m", "host.se_to_host_pvbus_s"},
        {"se.se_to_host_access_pvbus_m", "host.se_to_host_access_pvbus_s"},
        {"host.host_to_extsys_pvbus_m[0]", "extsys_harness0.host_to_extsys_pvbus_s"},
        {"extsys_harness0.extsys_to_host_pvbus_m", "host.extsys_to_host_pvbus_s[0]"},
        {"se.se_to_extsys_pvbus_m", "extsys_harness0.se_to_extsys_pvbus_s"},
        {"extsys_harness0.extsys_to_se_pvbus_m", "se.extsys_to_se_pvbus_s"},
        {"host.ext_pvbus_m", "soc.pvbus_s"},
        {"soc.pvbus_m", "board.pvbus_s"},
        {"extsys0.extsys_pvbus_m", "extsys_harness0.extsys_pvbus_s"},
        {"se.host_cpuwait", "host.cpuwait"},
        {"se.host_reset_req", "host.reset_requested"},
        {"host.extsys_cpuwait[0]", "extsys0.cpuwait"},
        {"host.extsys_reset_req[0]", "extsys0.extsys_reset_request"},
        {"host.extsys_reset_req[0]", "extsys_harness0.extsys_harness_reset"},
        {"se.se_mailo_reset", "host.se_mailo_reset"},
        {"se.se_mailo_reset", "extsys_harness0.se_mailo_reset"},
        {"host.host_mailo_reset", "se.host_mailo_reset"},
        {"host.host_mailo_reset", "extsys_harness0.host_mailo_reset"},
        {"extsys_harness0.extsys_mailo_reset", "se.extsys_mailo_reset[0]"},
        {"host.fc_tamper_interrupt", "se.fc_tamper_interrupt"},
        {"host.tamper_interrupt", "se.tamper_interrupt"},
        {"host.ICI0_shared_interrupts[i]", "se.ext_interrupts[i]"},
        {"host.ICI2_shared_interrupts[i]", "extsys0.shared_interrupts[i]"},
        {"extsys0.wd_reset", "host.extsys_wd_reset[0]"},
        {"extsys_harness0.extsys_mailo0_irq_m[0]", "extsys0.irqs[3]"},
        {"extsys_harness0.extsys_mailo1_irq_m[0]", "extsys0.irqs[5]"},
        {"extsys_harness0.extsys_mailo0_irq_m[1]", "extsys0.irqs[7]"},
        {"extsys_harness0.extsys_mailo1_irq_m[1]", "extsys0.irqs[9]"},
        {"host.host_to_extsys0_mailo0_intr_rec_m", "extsys0.irqs[2]"},
        {"host.host_to_extsys0_mailo1_intr_rec_m", "extsys0.irqs[4]"},
        {"extsys_harness0.extsys_to_host_mailo0_intr_rec_m", "host.extsys0_to_host_mailo0_intr_rec_s"},
        {"extsys_harness0.extsys_to_host_mailo1_intr_rec_m", "host.extsys0_to_host_mailo1_intr_rec_s"},
        {"se.se_to_extsys0_mailo0_intr_rec_m", "extsys0.irqs[6]"},
        {"se.se_to_extsys0_mailo1_intr_rec_m", "extsys0.irqs[8]"},
        {"extsys_harness0.extsys_to_se_mailo0_intr_rec_m", "se.extsys0_to_se_mailo0_intr_rec_s"},
        {"extsys_harness0.extsys_to_se_mailo1_intr_rec_m", "se.extsys0_to_se_mailo1_intr_rec_s"},
        {"board.smsc_91c111_intr", "host.smsc_91c111_intr"},
        {"board.mci_intr", "host.mci_intr"},
    };
    Top t;
    Component__IoT_Velmora::Ports& own = t.top->getPorts();
    // Turns a netlist name into a port, or null if there is no such child. The second argument is
    // used only for names that end in "[i]".
    auto port = [&](const std::string& path, int i) -> ke::Port* {
        const std::string::size_type dot = path.find('.');
        const std::string instance = path.substr(0, dot);
        std::string name = path.substr(dot + 1);
        if (instance == "self")
            return name == "poreset_button_in" ? static_cast<ke::Port*>(&own.poreset_button_in)
                                               : static_cast<ke::Port*>(&own.poreset_button_out);
        ke::ComponentBase* child = t.top->findChild(instance);
        if (child == nullptr)
            return nullptr;
        const std::string::size_type open = name.find('[');
        if (open == std::string::npos)
            return child->findPort(name);
        // Cuts out the text between the brackets: in "irqs[3]" the bracket is at 4 and the size is
        // 7, so one character, "3", is taken.
        const std::string index = name.substr(open + 1, name.size() - open - 2);
        return child->findPortArrayElement(name.substr(0, open), index == "i" ? i : std::stoi(index));
    };
    for (const auto& row : netlist) {
        const bool loop = std::string(row.source).find("[i]") != std::string::npos;
        for (int i = 0; i < (loop ? 64 : 1); ++i) {
            SCOPED_TRACE(std::string(row.source) + " -> " + row.target + (loop ? " i=" + std::to_string(i) : ""));
            ke::Port* source = port(row.source, i);
            ke::Port* target = port(row.target, i);
            // A null port ends the test here, before the link check would dereference it.
            ASSERT_NE(source, nullptr);
            ASSERT_NE(target, nullptr);
            // Either direction counts, because a link may be recorded on one end only.
            EXPECT_TRUE(portsLinked(*source, *target) || portsLinked(*target, *source));
        }
    }
    // Ports of one kind that no row joins are not linked.
    EXPECT_FALSE(portsLinked(*port("board.clk50Hz", 0), *port("host.REFCLK", 0)));
    // Element 0 against element 1 of two arrays that are joined index by index: this fails if the
    // elements were linked crosswise or all together.
    EXPECT_FALSE(portsLinked(*port("se.ext_interrupts[0]", 0), *port("host.ICI0_shared_interrupts[1]", 0)));
}

// Reads the parameter list from the factory alone, without building the system.
TEST(IoTVelmora, FactoryListsTheTreeWithoutHiddenParameters)
{
    ke::ComponentFactory* factory = IoT_Velmora_GetFactory();
    std::vector<std::string> paths;
    std::vector<std::string> names;
    for (uint32_t i = 0; i < factory->getInstanceInfoCount(); ++i) {
        const ke::InstanceInfo* e = factory->getInstanceInfo(i);
        // Paths and names are copied into strings, so the checks do not depend on the factory's
        // entries. The top has an empty path, and its parameters therefore carry no prefix.
        paths.push_back(e->instancePath);
        for (uint32_t k = 0; k < e->parameterCount; ++k)
            names.push_back((e->instancePath.empty() ? "" : e->instancePath + ".") + e->parameters[k].name);
    }
    const std::vector<std::string> top = {"", "host", "se", "extsys0", "soc", "board"};
    std::vector<std::string> children;
    // A path without a dot is the top itself or a direct child, so this keeps one level of the
    // tree in the factory's order.
    for (const std::string& path : paths)
        if (path.find('.') == std::string::npos)
            children.push_back(path);
    // Stops the test if there are fewer than six, since the next line takes the first six by
    // iterator.
    ASSERT_GE(children.size(), 6u);
    EXPECT_EQ(std::vector<std::string>(children.begin(), children.begin() + 6), top);
    EXPECT_EQ(std::vector<std::string>(names.begin(), names.begin() + 2),
              (std::vector<std::string>{"diagnostics", "disable_visualisation"}));
    // Values that a parent binds or fixes are not offered to the user. Some of them, such as
    // board.sram.size, are the ones the tests above saw replaced.
    for (const char* hidden : {"board.sram.size", "board.dram.size", "board.flash0.size",
                               "board.flash0.enable_read_status_logic", "board.clockRef.div", "board.clockRef.mul",
                               "board.clock100Hz.mul", "board.sram.bus_slave.size", "vis_dashboard.num_cps",
                               "vis_dashboard.css_spec", "vis_dashboard.disable_visualisation"})
        EXPECT_EQ(std::count(names.begin(), names.end(), hidden), 0) << hidden;
    // Exactly one match: a settable parameter is listed, and not twice.
    for (const char* shown : {"board.ref_clk_frequency", "board.xnvm_size", "board.cvm_size", "board.clock100Hz.div",
                              "board.sram.fill1", "resetOrGate.diagnostics"})
        EXPECT_EQ(std::count(names.begin(), names.end(), shown), 1) << shown;
    factory->release();
}

} // namespace
