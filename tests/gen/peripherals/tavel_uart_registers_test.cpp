// The UART's registers after reset by revision, its character timing, the
// data path through its FIFOs, flow control and interrupts, and its bus
// and debugger access rules; all through its ports.
#include "tests/gen/peripherals/tavel_uart_rig.h"

#include "bus/access_buffer.h"
#include "bus/read_transaction.h"
#include "components/clocks/clock_divider.h"
#include "framework/register_map.h"

#include <gtest/gtest.h>

#include <unistd.h>

namespace {

using namespace uarttest;

TEST(TavelUartReset, RegistersByRevision)
{
    const struct {
        const char* revision;
        bool uartEnable;
        uint32_t cr;
        uint32_t lcrH;
        uint32_t periphID2;
        uint32_t depth;
    } cases[] = {
        // UARTCR resets to 0x0300 (0x0301 enabled); bit 11 reads the RTS
        // line, active after reset.
        {"r1p3", false, 0x0B00, 0, 0x24, 16}, {"r1p4", false, 0x0B00, 0, 0x24, 16},
        {"r1p5", false, 0x0B00, 0, 0x34, 32}, {"r1p4", true, 0x0B01, 0, 0x24, 16},
        {"pelda", false, 0, 0, 0, 32},
    };
    for (const auto& c : cases) {
        UartRig r(uartParams({{"revision", c.revision}, {"uart_enable", c.uartEnable ? "true" : "false"}}));
        SCOPED_TRACE(c.revision);
        EXPECT_EQ(r.read(Uart::UARTFR), 0x91u);
        // r1p5 is also 32 deep but reads 0x12 like the smaller ones, so the depth alone does not
        // decide which value is expected.
        EXPECT_EQ(r.read(Uart::UARTIFLS), c.depth == 32 && std::string(c.revision) == "pelda" ? 0u : 0x12u);
        EXPECT_EQ(r.read(Uart::UARTCR), c.cr);
        EXPECT_EQ(r.read(Uart::UARTLCR_H), c.lcrH);
        EXPECT_EQ(r.read(0xFE8), c.periphID2);
        EXPECT_EQ(r.uart->getDepth(), c.depth);
        // 0x12 holds 2 in both level fields, and entry 2 of the trigger table is half the depth: 8
        // of 16 or 16 of 32. The pelda revision has the same level although its UARTIFLS reads 0.
        EXPECT_EQ(r.uart->getRxIntLevel(), c.depth / 2);
        EXPECT_EQ(r.read(0xFE0), 0x11u);
        EXPECT_EQ(r.read(0xFFC), 0xB1u);
        EXPECT_EQ(r.read(0x048), 0u);
    }
}

TEST(TavelUartReset, PeldaForcesTheFifosOnAndHidesTheFullSet)
{
    UartRig r(uartParams({{"revision", "pelda"}}));
    Uart& u = *r.uart;
    // The FIFOs are on without a write to UARTLCR_H; on the other revisions LCR_FEN has to be set
    // first.
    EXPECT_EQ(u.getTransmitFifo().capacity(), 32u);
    // Its own UARTCR and UARTLCR_H are 0x0301 and 0x70 behind the zero reads.
    for (uint32_t offset : {Uart::UARTIBRD, Uart::UARTFBRD, Uart::UARTLCR_H, Uart::UARTCR, Uart::UARTIFLS})
        r.write(offset, 0xFF);
    for (uint32_t offset : {Uart::UARTIBRD, Uart::UARTFBRD, Uart::UARTLCR_H, Uart::UARTCR, Uart::UARTIFLS})
        EXPECT_EQ(r.read(offset), 0u) << offset;
    EXPECT_EQ(u.getTransmitFifo().capacity(), 32u);
    r.write(Uart::UARTIMSC, Uart::INT_TX);
    EXPECT_EQ(r.read(Uart::UARTIMSC), Uart::INT_TX);
    // The character leaves at once although uart_enable was not given, because this revision's own
    // UARTCR is already enabled.
    r.send("p");
    EXPECT_EQ(r.sink.sent, "p");
    EXPECT_EQ(r.read(Uart::UARTRIS) & Uart::INT_TX, Uart::INT_TX);
    // UARTMIS is among the registers that read as zero here, even while the interrupt line is
    // raised. The cause has to be taken from UARTRIS; clearing through UARTICR works as usual.
    EXPECT_EQ(r.read(Uart::UARTMIS), 0u);
    EXPECT_TRUE(r.irq.raised());
    r.write(Uart::UARTICR, Uart::INT_TX);
    EXPECT_FALSE(r.irq.raised());
}

TEST(TavelUartReset, TriggerLevelsFollowTheDepth)
{
    UartRig r16;
    // The entries are 1/8, 1/4, 1/2, 3/4 and 7/8 of the depth, and the field values 5 to 7 repeat
    // the last. With a depth of 16 that gives 2, 4, 8, 12 and 14.
    EXPECT_EQ(r16.uart->getTriggerTable(), (std::array<uint32_t, 8>{{2, 4, 8, 12, 14, 14, 14, 14}}));
    UartRig r32(uartParams({{"revision", "r1p5"}}));
    EXPECT_EQ(r32.uart->getTriggerTable(), (std::array<uint32_t, 8>{{4, 8, 16, 24, 28, 28, 28, 28}}));
    // The receive level is in bits 3 to 5 and the transmit level in bits 0 to 2. The value is
    // 0x21: receive entry 4 is 28 and transmit entry 1 is 8.
    r32.write(Uart::UARTIFLS, (4u << 3) | 1u);
    EXPECT_EQ(r32.uart->getRxIntLevel(), 28u);
    EXPECT_EQ(r32.uart->getTxIntLevel(), 8u);
    EXPECT_EQ(r32.read(Uart::UARTIFLS), 0x21u);
}

TEST(TavelUartDeathTest, UnknownRevisionIsFatal)
{
    // The child process runs this whole block, from construction to init, so it does not matter
    // which step stops it. EXPECT_DEATH matches what the child wrote to standard error, which is
    // why standard output is redirected there.
    EXPECT_DEATH(
        {
            // The fatal path prints on standard output.
            dup2(2, 1);
            fakeenv::Environment env;
            Uart uart("top:uart0", &env.context, uartParams({{"revision", "r9"}}));
            ke::KEControlProtocol control;
            control.connect(*uart.findPort("$control"));
            control.init();
        },
        "uart0: revision 'r9' not supported. Revision must be one of r1p3, r1p4, r1p5 or pelda");
}

TEST(TavelUartTiming, EnabledDefaultsProgramTheDividerAndTheTimer)
{
    UartRig r(uartParams({{"uart_enable", "1"}}));
    EXPECT_EQ(r.read(Uart::UARTIBRD), 24u);
    EXPECT_EQ(r.read(Uart::UARTFBRD), 0u);
    auto* divider = dynamic_cast<ke::ClockDivider*>(r.uart->findChild("clk_divider"));
    ASSERT_NE(divider, nullptr);
    // 24576 is ((24 << 6) + 0) << 4: the divisor in 64ths, times the 16 samples of a bit. The
    // factor is therefore 1/384, and one divided clock is one bit time at 38400 baud.
    EXPECT_DOUBLE_EQ(divider->getMultiplier().getFactor(), 64.0 / 24576.0);
    EXPECT_DOUBLE_EQ(divider->getMultiplier().getFrequency(), 38400.0);
    EXPECT_TRUE(r.timerSet());
    // Ten bit times are set at reset, before a write to UARTLCR_H has chosen a frame format.
    EXPECT_EQ(r.timerRemaining(), 10u);
    // Two stop bits and seven data bits: ten bit times again; 5N1: seven.
    r.write(Uart::UARTLCR_H, (2u << 5) | Uart::LCR_STP2);
    // tick() returns the period the UART asks for next, in bit times. Here that is one start bit,
    // seven data bits and two stop bits.
    EXPECT_EQ(r.tick(), 10u);
    r.write(Uart::UARTLCR_H, 0);
    EXPECT_EQ(r.tick(), 7u);
}

TEST(TavelUartTiming, DisabledUartHasNoDivisorsAndNoTimer)
{
    UartRig r;
    // The divisors are derived from the baud rate only when the UART starts enabled.
    EXPECT_EQ(r.read(Uart::UARTIBRD), 0u);
    EXPECT_FALSE(r.timerSet());
    EXPECT_EQ(r.tick(), 0u) << "a disabled UART stops its timer";
}

TEST(TavelUartTiming, FractionalDivisorKeepsItsBitsAndUsesSix)
{
    UartRig r(uartParams({{"uart_enable", "1"}}));
    auto* divider = dynamic_cast<ke::ClockDivider*>(r.uart->findChild("clk_divider"));
    // The register gives back all eight bits written, but only the low six enter the divisor: 0xFF
    // counts as 0x3F, which makes (1536 + 63) * 16 = 25584.
    r.write(Uart::UARTFBRD, 0xFF);
    EXPECT_EQ(r.read(Uart::UARTFBRD), 0xFFu);
    EXPECT_DOUBLE_EQ(divider->getMultiplier().getFactor(), 64.0 / (((24 << 6) + 0x3F) << 4));
    r.write(Uart::UARTFBRD, 0x10);
    EXPECT_DOUBLE_EQ(divider->getMultiplier().getFactor(), 64.0 / (((24 << 6) + 0x10) << 4));
    // An integer divisor of 0 cannot clock anything, so the timer is stopped and the divider keeps
    // its last factor.
    r.write(Uart::UARTIBRD, 0);
    EXPECT_FALSE(r.timerSet());
    EXPECT_DOUBLE_EQ(divider->getMultiplier().getFactor(), 64.0 / (((24 << 6) + 0x10) << 4))
        << "ibrd 0 leaves the divider as it was";
}

TEST(TavelUartTiming, UnusableBaudRateIsReportedAndRunsUnclocked)
{
    // 268435456 is 2^28, the smallest rate whose product with 16, 2^32, no longer fits in 32 bits.
    // A rate of 0 would be a division by zero.
    for (const char* baud : {"0", "268435456"}) {
        UartRig r(uartParams({{"uart_enable", "1"}, {"baud_rate", baud}}));
        const std::vector<std::string> errors = r.messages(KelvorComponent::Error);
        ASSERT_EQ(errors.size(), 1u) << baud;
        EXPECT_EQ(errors[0], std::string("uart0: baud_rate ") + baud +
                                 " is not usable: it must be non-zero and 16 * baud_rate must fit in 32 bits; the "
                                 "UART runs unclocked\n");
        EXPECT_EQ(r.read(Uart::UARTIBRD), 0u);
        EXPECT_FALSE(r.timerSet());
        // Untimed characters still move.
        r.send("u");
        EXPECT_EQ(r.sink.sent, "u");
    }
}

// ---- data path ----

TEST(TavelUartDataPath, WriteWithFifosOffFillsTheHoldingRegister)
{
    UartRig r;
    r.send("a");
    // With the FIFOs off one character fills the transmit side, so it is full and busy after a
    // single write.
    EXPECT_EQ(r.read(Uart::UARTFR) & (Uart::FR_BUSY | Uart::FR_TXFF | Uart::FR_TXFE),
              0u + Uart::FR_BUSY + Uart::FR_TXFF);
    EXPECT_EQ(r.sink.sent, "") << "disabled: the character waits";
    // Enabling the UART does not itself send the waiting character, even though the FIFOs are
    // untimed. The next tick does.
    r.write(Uart::UARTCR, 0x0301);
    EXPECT_EQ(r.sink.sent, "");
    r.tick();
    EXPECT_EQ(r.sink.sent, "a");
    EXPECT_EQ(r.read(Uart::UARTFR) & (Uart::FR_BUSY | Uart::FR_TXFF | Uart::FR_TXFE), 0u + Uart::FR_TXFE);
}

TEST(TavelUartDataPath, EnabledUntimedSendsWithinTheWrite)
{
    UartRig r(uartParams({{"uart_enable", "1"}}));
    r.send("hi");
    EXPECT_EQ(r.sink.sent, "hi");
    EXPECT_EQ(r.read(Uart::UARTFR) & (Uart::FR_BUSY | Uart::FR_TXFF | Uart::FR_TXFE), 0u + Uart::FR_TXFE);
    EXPECT_EQ(r.uart->getLastDR(), uint32_t('i'));
}

TEST(TavelUartDataPath, EmptyReadGivesZeroAndChangesOnlyLastDR)
{
    UartRig r(uartParams({{"uart_enable", "1"}}));
    // Leaves 'x' as the last data value, so that the zero after the empty read shows that the read
    // has replaced it.
    r.send("x");
    const uint32_t fr = r.read(Uart::UARTFR);
    const uint32_t ris = r.read(Uart::UARTRIS);
    EXPECT_EQ(r.read(Uart::UARTDR), 0u);
    EXPECT_EQ(r.uart->getLastDR(), 0u);
    EXPECT_EQ(r.read(Uart::UARTFR), fr);
    // INT_RT is left out of the comparison, so an empty read may change that one interrupt bit but
    // no other.
    EXPECT_EQ(r.read(Uart::UARTRIS) & ~Uart::INT_RT, ris & ~Uart::INT_RT);
}

TEST(TavelUartDataPath, SeventeenthCharacterIsLostAndMarked)
{
    UartRig r(uartParams({{"uart_enable", "1"}, {"untimed_fifos", "false"}}));
    r.write(Uart::UARTLCR_H, Uart::LCR_FEN | (3u << 5));
    // Eighteen characters for sixteen places: '0' to 'f' are stored, 'g' is lost at the
    // seventeenth tick and 'h' at the eighteenth.
    r.sink.queue("0123456789abcdefgh");
    for (int i = 0; i < 17; ++i)
        r.tick();
    EXPECT_EQ(r.uart->getReceiveFifo().count(), 16u);
    EXPECT_EQ(r.read(Uart::UARTRIS) & Uart::INT_OE, Uart::INT_OE);
    EXPECT_EQ(r.read(Uart::UARTRSR), 0x8u);
    // Clears the interrupt but not the memory of the loss, so 'h' raises nothing and the mark is
    // still there for the next stored character.
    r.write(Uart::UARTICR, Uart::INT_OE);
    r.tick(); // 'h' lost as well: raises nothing new
    EXPECT_EQ(r.read(Uart::UARTRIS) & Uart::INT_OE, 0u);
    // Reading '0' frees one place, which 'Z' takes below.
    EXPECT_EQ(r.read(Uart::UARTDR), uint32_t('0'));
    r.tick(); // 'h' is gone; nothing queued: the peer answers no character
    r.sink.queue("Z");
    r.tick();
    // Fifteen reads take '1' to 'f', the characters stored before the loss, and bring 'Z' to the
    // front.
    for (int i = 1; i < 16; ++i)
        r.read(Uart::UARTDR);
    EXPECT_EQ(r.read(Uart::UARTDR), 0x0800u | 'Z') << "the next stored character carries the loss";
    // The overrun mark is bit 11 of the data word and bit 3 of UARTRSR, the same flag eight bits
    // lower. It stays there until UARTRSR is written.
    EXPECT_EQ(r.read(Uart::UARTRSR), 0x8u | 0x8u);
    r.write(Uart::UARTRSR, 0);
    EXPECT_EQ(r.read(Uart::UARTRSR), 0u);
}

TEST(TavelUartDataPath, RtsEnableStopsReceptionUntilTheFifoDrainsOrIsFlushed)
{
    UartRig r(uartParams({{"uart_enable", "1"}, {"untimed_fifos", "false"}}));
    // Flow control drops RTS at once here, with the FIFOs off and nothing received. The line to
    // the peer and bit 11 of UARTCR follow it.
    r.write(Uart::UARTCR, 0x0301 | Uart::CR_RTSEN);
    EXPECT_FALSE(r.uart->isRts());
    EXPECT_EQ(r.sink.lines & Uart::LINE_RTS, 0);
    EXPECT_EQ(r.read(Uart::UARTCR) & Uart::CR_RTS, 0u);
    r.sink.queue("ab");
    r.tick();
    EXPECT_EQ(r.sink.receives, 0);
    EXPECT_EQ(r.read(Uart::UARTDR), 0u);
    r.tick();
    EXPECT_EQ(r.sink.receives, 0) << "an empty read does not restart reception";
    // Turning the FIFOs on flushes them, and the flush brings RTS back where the empty reads did
    // not. The peer is asked again at the next tick, not within this write.
    r.write(Uart::UARTLCR_H, Uart::LCR_FEN);
    EXPECT_TRUE(r.uart->isRts());
    EXPECT_EQ(r.sink.lines & Uart::LINE_RTS, Uart::LINE_RTS);
    r.tick();
    EXPECT_EQ(r.sink.receives, 1);
}

TEST(TavelUartDataPath, FlowControlMaskClearsRtsAndCtsEnable)
{
    UartRig masked(uartParams({{"flow_ctrl_mask_en", "true"}}));
    // Bits 14 and 15 of 0xC301 are the two flow control enables. The mask removes both, leaving
    // 0x0301, and the active RTS line adds 0x0800 on reading.
    masked.write(Uart::UARTCR, 0xC301);
    EXPECT_EQ(masked.read(Uart::UARTCR), 0x0B01u);
    UartRig plain;
    plain.write(Uart::UARTCR, 0x8301 | Uart::CR_RTS);
    EXPECT_EQ(plain.read(Uart::UARTCR), 0x8B01u) << "bit 11 reads back the line";
}

TEST(TavelUartDataPath, WithoutCtsCharactersWaitAndTheDropInterruptsOnce)
{
    UartRig r(uartParams({{"uart_enable", "1"}}));
    r.write(Uart::UARTIMSC, Uart::INT_CTS);
    // 0x0C is 0x0E without 0x02, the CTS input. The character is held back although CTS flow
    // control was not enabled in UARTCR.
    r.sink.lines = 0x0C;
    r.send("w");
    EXPECT_EQ(r.sink.sent, "");
    EXPECT_EQ(r.read(Uart::UARTFR) & Uart::FR_CTS, 0u);
    EXPECT_EQ(r.read(Uart::UARTRIS) & Uart::INT_CTS, Uart::INT_CTS);
    // The drop is noticed within the write, before a tick has passed, and sets the line at once.
    EXPECT_EQ(r.irq.states, (std::vector<ke::Signal::State>{ke::Signal::Set}));
    // Once cleared, the interrupt stays away through two more ticks without CTS: it reports the
    // change of the input, not its level.
    r.write(Uart::UARTICR, Uart::INT_CTS);
    r.tick();
    r.tick();
    EXPECT_EQ(r.read(Uart::UARTRIS) & Uart::INT_CTS, 0u) << "raised once";
    r.sink.lines = 0x0E;
    r.tick();
    EXPECT_EQ(r.sink.sent, "w");
    EXPECT_EQ(r.read(Uart::UARTFR) & Uart::FR_CTS, Uart::FR_CTS);
}

TEST(TavelUartDataPath, InterruptLineChangesOnlyOnChange)
{
    UartRig r(uartParams({{"uart_enable", "1"}}));
    EXPECT_TRUE(r.irq.states.empty());
    r.write(Uart::UARTIMSC, Uart::INT_TX);
    r.send("a");
    EXPECT_EQ(r.irq.states, (std::vector<ke::Signal::State>{ke::Signal::Set}));
    // Unmasking a second source while the line is already set must not signal Set again. The
    // recorder keeps every signal, so a repeated one would show as an extra entry.
    r.write(Uart::UARTIMSC, Uart::INT_TX | Uart::INT_RX);
    r.write(Uart::UARTICR, Uart::INT_TX);
    EXPECT_EQ(r.irq.states, (std::vector<ke::Signal::State>{ke::Signal::Set, ke::Signal::Clear}));
}

TEST(TavelUartDataPath, ModemInputsAreCopiedAtEveryTick)
{
    UartRig r(uartParams({{"uart_enable", "1"}}));
    // CTS stays on and the other two inputs drop, so the change seen in UARTFR comes from DSR and
    // DCD alone.
    r.sink.lines = 0x02;
    r.tick();
    EXPECT_EQ(r.read(Uart::UARTFR) & (Uart::FR_DSR | Uart::FR_DCD), 0u);
    r.sink.lines = 0x0E;
    r.tick();
    EXPECT_EQ(r.read(Uart::UARTFR) & (Uart::FR_DSR | Uart::FR_DCD), 0u + Uart::FR_DSR + Uart::FR_DCD);
}

// ---- access rules ----

TEST(TavelUartAccess, ReadWidthsAndAlignment)
{
    UartRig r(uartParams({{"uart_enable", "1"}}));
    // Gives UARTIMSC a non-zero second byte, so that the reads at 0x039 and 0x03A show which part
    // of the word they return.
    r.write(Uart::UARTIMSC, 0x7F0);
    // Narrow reads return their own bytes of the word: of 0x7F0, offset 0x039 gives 0x07 and the
    // halfword at 0x03A gives 0. Refused are accesses not aligned to their size and those of eight
    // bytes, even at an aligned offset.
    const struct {
        uint32_t offset;
        uint32_t bytes;
        bool ok;
        uint64_t value;
    } cases[] = {
        {0x018, 4, true, 0x91}, {0x019, 1, true, 0x00}, {0x018, 1, true, 0x91}, {0x039, 1, true, 0x07},
        {0x03A, 2, true, 0},    {0x019, 2, false, 0},   {0x01A, 4, false, 0},   {0x018, 8, false, 0},
        {0x000, 8, false, 0},
    };
    for (const auto& c : cases) {
        const periphtest::Access a = r.bus->read(c.offset, c.bytes);
        EXPECT_EQ(a.ok(), c.ok) << std::hex << c.offset << "/" << c.bytes;
        if (c.ok) {
            EXPECT_EQ(a.value, c.value) << std::hex << c.offset << "/" << c.bytes;
        }
    }
}

TEST(TavelUartAccess, WritesPassTheAccessAddress)
{
    UartRig r;
    EXPECT_EQ(r.bus->write(0x038, 0xF0, 1), 1u);
    EXPECT_EQ(r.read(Uart::UARTIMSC), 0xF0u);
    EXPECT_EQ(r.bus->write(0x039, 0x07, 1), 1u) << "never refused";
    EXPECT_EQ(r.read(Uart::UARTIMSC), 0xF0u) << "a byte at 0x039 reaches no register";
    // The address is not rounded down to the word, so this byte misses UARTDR. The UART is
    // disabled, so a character that had got through would still be waiting in the FIFO.
    EXPECT_EQ(r.bus->write(0x001, 'q', 1), 1u);
    EXPECT_TRUE(r.uart->getTransmitFifo().empty());
    // Eight bytes are accepted for a write though not for a read. The last data value keeps the
    // low 32 bits whole, not just the character.
    EXPECT_EQ(r.bus->write(0x000, 0x12345678, 8), 1u);
    EXPECT_EQ(r.uart->getLastDR(), 0x12345678u);
}

TEST(TavelUartAccess, DebuggerReadsOfTheDataRegister)
{
    UartRig r(uartParams({{"uart_enable", "1"}}));
    r.write(Uart::UARTLCR_H, Uart::LCR_FEN);
    r.sink.queue("AB");
    r.tick();
    r.tick();
    ASSERT_EQ(r.uart->getReceiveFifo().count(), 2u);
    EXPECT_EQ(r.read(Uart::UARTDR), uint32_t('A'));
    // The register table's hook: the last value, nothing consumed.
    uint64_t word = 0;
    // The hook gives the last value that went through UARTDR, here the 'A' just read, and not the
    // 'B' waiting in the FIFO.
    EXPECT_EQ(r.uart->registerDebugRead(Uart::UARTDR, &word, true), 0u);
    EXPECT_EQ(word, uint64_t('A'));
    EXPECT_EQ(r.uart->getReceiveFifo().count(), 1u);
    // The bus path's debug read pops, as a bus read.
    uint8_t data[4] = {};
    pv::AccessBuffer buffer;
    buffer.accessSize = 2;
    buffer.data = data;
    pv::ReadTransaction tx(0, &buffer, nullptr);
    // Unlike the hook, this read consumes: 'B' is gone afterwards, so a debugger that looks at
    // UARTDR over the bus takes a character from the running software.
    EXPECT_EQ(r.uart->getPorts().device.debugRead(tx).status, 1u);
    EXPECT_EQ(data[0], 'B');
    EXPECT_TRUE(r.uart->getReceiveFifo().empty());
}

TEST(TavelUartAccess, RegisterMapListsTheTwentyRegistersInOrder)
{
    const char* const names[] = {"UARTDR",          "UARTRSR",         "UARTFR",          "UARTIBRD",
                                 "UARTFBRD",        "UARTLCR_H",       "UARTCR",          "UARTIFLS",
                                 "UARTIMSC",        "UARTRIS",         "UARTMIS",         "UARTICR",
                                 "UARTPeriphID[0]", "UARTPeriphID[1]", "UARTPeriphID[2]", "UARTPeriphID[3]",
                                 "UARTCellID[0]",   "UARTCellID[1]",   "UARTCellID[2]",   "UARTCellID[3]"};
    // Fatal, because the loop below indexes names once for each row, and a longer map would run
    // past the end of the array.
    ASSERT_EQ(Uart::registerMap.size(), 20u);
    size_t i = 0;
    for (const ke::RegisterRow& row : Uart::registerMap)
        EXPECT_STREQ(row.name, names[i++]);
    EXPECT_EQ(Uart::registerMap.find(0xFE8)->bitWidth, 8u);
}

} // namespace
