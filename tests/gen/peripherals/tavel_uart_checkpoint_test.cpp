// The UART's checkpoint record saved and restored through the JSON
// serializations, and its factory's parameter descriptions.
#include "tests/gen/peripherals/tavel_uart_rig.h"

#include "framework/checkpoint/json_serialization.h"
#include "framework/ca_interface_registry.h"
#include "framework/component_factory.h"
#include "framework/debug/tuvo_base.h"
#include "framework/trace/component_trace.h"
#include "gen/peripherals/tavel_uart_checkpoint_record.h"
#include "framework/instance_info.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

using namespace uarttest;

// Moves a UART's state through a JSON document and checks what a second UART makes of it, then
// checks the published parameters. Saving and restoring go through the same serialize call, and
// the serializer passed in decides the direction. Most checkpoint tests save from one UART,
// destroy it and restore into another that may have been set up differently, so what is read back
// must come from the document. The FIFO capacity after a restore follows the restored enable flag,
// not the receiver's earlier setting.
ke::JSONValue save(Uart& uart)
{
    cp::JSONSerialization<0> writer(nullptr);
    uart.serialize("uart0", &writer);
    return writer.document();
}

// Overwrites the state of a UART that is already built and running; problems in the document show
// up as messages of the UART, not as a return value.
void restore(Uart& uart, const ke::JSONValue& document)
{
    cp::JSONSerialization<1> reader(nullptr, document);
    uart.serialize("uart0", &reader);
}

// Records the names of a saving serialization in call order.
class OrderRecorder : public cp::SerializationInterface {
public:
    void message(const char*) override {}
    // The field overloads take only the name and never touch the pointer, so recording leaves the
    // UART's state as it was.
    void field(const char* name, std::string*) override { add(name); }
    void field(const char* name, bool*) override { add(name); }
    void field(const char* name, double*) override { add(name); }
    void field(const char* name, int64_t*) override { add(name); }
    void field(const char* name, int32_t*) override { add(name); }
    void field(const char* name, int16_t*) override { add(name); }
    void field(const char* name, int8_t*) override { add(name); }
    void field(const char* name, uint64_t*) override { add(name); }
    void field(const char* name, uint32_t*) override { add(name); }
    void field(const char* name, uint16_t*) override { add(name); }
    void field(const char* name, uint8_t*) override { add(name); }
    // Opening names get a brace or bracket in front, so an object or array cannot be mistaken for
    // a field of the same name. A null name leaves the mark alone.
    void start_object(const char* name) override { add(std::string("{") + (name ? name : "")); }
    void end_object(const char*) override { names.push_back("}"); }
    void start_array(const char* name, uint64_t*) override { add(std::string("[") + (name ? name : "")); }
    void end_array(const char*) override { names.push_back("]"); }
    // Makes the UART take the saving path; on the loading path it would expect the pointers to be
    // filled in.
    bool isSaving() override { return true; }

    void add(const std::string& name) { names.push_back(name); }
    void add(const char* name)
    {
        // Fields without a name leave no entry, so the recorded list holds only named keys and the
        // structure marks.
        if (name != nullptr)
            names.push_back(name);
    }
    std::vector<std::string> names;
};

// Timed FIFOs make the tests decide when characters move: each tick takes in at most one and sends
// at most one.
ke::Params receiving() { return uartParams({{"uart_enable", "1"}, {"untimed_fifos", "0"}}); }

TEST(TavelUartCheckpoint, ReceivedCharactersSurviveIntoAFreshUart)
{
    ke::JSONValue document;
    {
        // The inner scope destroys the source UART before the receiving one is built.
        UartRig r(receiving());
        r.write(Uart::UARTLCR_H, Uart::LCR_FEN | (3u << 5));
        r.sink.queue("abc");
        for (int i = 0; i < 3; ++i)
            r.tick();
        // Sent after the last tick, so all four characters are still waiting in the transmit FIFO
        // when the state is saved.
        r.send("half");
        document = save(*r.uart);
    }
    UartRig fresh(receiving());
    restore(*fresh.uart, document);
    EXPECT_EQ(fresh.read(Uart::UARTDR), uint32_t('a'));
    EXPECT_EQ(fresh.read(Uart::UARTDR), uint32_t('b'));
    EXPECT_EQ(fresh.read(Uart::UARTDR), uint32_t('c'));
    EXPECT_EQ(fresh.read(Uart::UARTLCR_H), Uart::LCR_FEN | (3u << 5));
    // The line buffer fills as characters are written, not as they leave: it holds the whole word
    // although nothing was transmitted.
    EXPECT_EQ(fresh.uart->getLineBuffer(), "half");
    // The three ticks of the source carry over, and the restore itself adds none.
    EXPECT_EQ(fresh.uart->getTicks(), 3u);
    EXPECT_EQ(fresh.uart->getTransmitFifo().count(), 4u);
}

TEST(TavelUartCheckpoint, KeysInOrderWithTheEnableFlagsCrossed)
{
    UartRig r(uartParams({{"uart_enable", "1"}}));
    r.write(Uart::UARTCR, 0x0101); // transmit on, receive off
    OrderRecorder order;
    r.uart->serialize("uart0", &order);
    // The recorder stands in for the JSON writer, because the order of the calls is what matters
    // here and a document lookup by name would not show it.
    const std::vector<std::string> expected = {
        "{registers", "lcr_h", "irq", "irq_mask", "fr", "ibrd", "fbrd", "ifls", "cr", "rsr", "}",
        "{internal", "word_len", "stop_bits", "rx_intlevel", "tx_intlevel", "fifo_enabled", "enabled",
        "tx_enabled", "rx_enabled", "overrun", "fifo_overrun", "rts", "[in", "]", "[out", "]", "last_dr"};
    // Stops the test if too few names were recorded; otherwise the iterator ranges below, for the
    // head and for the shorter tail, could run outside the vector.
    ASSERT_GE(order.names.size(), expected.size());
    EXPECT_EQ(std::vector<std::string>(order.names.begin(), order.names.begin() + expected.size()), expected);
    // Then the timer's own state under "timer", whatever its child writes.
    const std::vector<std::string> tail = {"}", "{trace", "ticks", "line_buffer", "tag_index", "}"};
    // Compared from the end, so the number of entries the timer writes in between does not matter.
    EXPECT_EQ(std::vector<std::string>(order.names.end() - tail.size(), order.names.end()), tail);
    const ke::JSONValue document = save(*r.uart);
    // The two keys carry each other's flag: 0x0101 switches transmit on and receive off, yet
    // tx_enabled is 0 and rx_enabled is 1. The cr register in the same document keeps the value as
    // written.
    EXPECT_EQ(document.getMember("internal").getMember("tx_enabled").getUInt8(), 0u);
    EXPECT_EQ(document.getMember("internal").getMember("rx_enabled").getUInt8(), 1u);
    EXPECT_EQ(document.getMember("registers").getMember("cr").getUInt16(), 0x0101u);
}

// After a restore both rings hold what the restored FIFO-enable flag gives
// them: the depth while it is set, one character while it is clear, however
// the receiving UART stood before.
TEST(TavelUartCheckpoint, FifosOnIntoAFreshUartTakeTheirDepth)
{
    ke::JSONValue document;
    {
        UartRig r(receiving());
        r.write(Uart::UARTLCR_H, Uart::LCR_FEN | (3u << 5));
        r.sink.queue("abc");
        for (int i = 0; i < 3; ++i)
            r.tick();
        document = save(*r.uart);
    }
    UartRig fresh(receiving());
    restore(*fresh.uart, document);
    EXPECT_EQ(fresh.read(Uart::UARTLCR_H), Uart::LCR_FEN | (3u << 5));
    // The fresh UART never had its FIFOs switched on by a write, so a depth of 16 can only follow
    // from the restored flag.
    EXPECT_EQ(fresh.uart->getReceiveFifo().capacity(), 16u);
    EXPECT_EQ(fresh.uart->getTransmitFifo().capacity(), 16u);

    // Sixteen writes are queued, the last one filling the FIFO.
    fresh.send("0123456789abcde");
    // Fifteen characters leave one place free, so the full flag must still be clear; the next
    // write takes that place and sets it.
    EXPECT_EQ(fresh.read(Uart::UARTFR) & Uart::FR_TXFF, 0u);
    fresh.send("f");
    EXPECT_EQ(fresh.uart->getTransmitFifo().count(), 16u);
    EXPECT_NE(fresh.read(Uart::UARTFR) & Uart::FR_TXFF, 0u);

    // Four more characters join the three restored ones without loss.
    fresh.sink.queue("defg");
    // Each tick works in both directions: it receives one of "defg" and transmits one of the
    // sixteen queued characters.
    for (int i = 0; i < 4; ++i)
        fresh.tick();
    // Three restored and four new characters make seven, well within sixteen, so no overrun may be
    // flagged.
    EXPECT_EQ(fresh.read(Uart::UARTRIS) & Uart::INT_OE, 0u);
    std::string received;
    for (int i = 0; i < 7; ++i)
        received += static_cast<char>(fresh.read(Uart::UARTDR));
    EXPECT_EQ(received, "abcdefg");
    // Four ticks send exactly four characters, oldest first; the other twelve stay queued.
    EXPECT_EQ(fresh.sink.sent, "0123");
}

TEST(TavelUartCheckpoint, FifosOffIntoAUartWithFifosOnLeaveTheHoldingRegisters)
{
    ke::JSONValue document;
    {
        UartRig r(receiving());
        // Taken in with the FIFOs still off, so this character sits in the one-place receive
        // holding register when it is saved.
        r.sink.queue("a");
        r.tick();
        document = save(*r.uart);
    }
    UartRig r(receiving());
    // Gives the receiving UART a depth of 16 first, so the restore has to shrink both rings and
    // not merely leave them alone.
    r.write(Uart::UARTLCR_H, Uart::LCR_FEN | (3u << 5));
    restore(*r.uart, document);
    // The restored value replaces the one just written, which clears the FIFO enable as well.
    EXPECT_EQ(r.read(Uart::UARTLCR_H), 0u);
    EXPECT_EQ(r.uart->getReceiveFifo().capacity(), 1u);
    EXPECT_EQ(r.uart->getTransmitFifo().capacity(), 1u);

    // The second write finds the holding register full and is dropped.
    r.send("xy");
    // Only "x" is held, which the transmitted text confirms further down.
    EXPECT_EQ(r.uart->getTransmitFifo().count(), 1u);
    EXPECT_NE(r.read(Uart::UARTFR) & Uart::FR_TXFF, 0u);

    // The restored character still waits, so the next one is lost.
    r.sink.queue("b");
    r.tick();
    EXPECT_NE(r.read(Uart::UARTRIS) & Uart::INT_OE, 0u);
    // An overrun loses the new character and keeps the old one, so "a" is still the one to be
    // read.
    EXPECT_EQ(r.read(Uart::UARTDR), uint32_t('a'));
    EXPECT_EQ(r.sink.sent, "x");

    // Switching the FIFOs on from there gives them their depth again.
    r.write(Uart::UARTLCR_H, Uart::LCR_FEN | (3u << 5));
    EXPECT_EQ(r.uart->getReceiveFifo().capacity(), 16u);
    EXPECT_EQ(r.uart->getTransmitFifo().capacity(), 16u);
}

TEST(TavelUartCheckpoint, AnArrayLongerThanTheRestoredCapacityIsRefusedByName)
{
    // In both cases the entry count is one above the limit, 17 against 16 and 2 against 1. The
    // second would fit the receiver's own depth of 16, so it shows that the limit comes from the
    // restored flag.
    const struct {
        bool fifos;
        int entries;
        const char* error;
    } cases[] = {
        {true, 17, "uart0: checkpoint array \"in\" holds 17 entries, more than the FIFO capacity 16\n"},
        {false, 2, "uart0: checkpoint array \"in\" holds 2 entries, more than the FIFO capacity 1\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.entries);
        ke::JSONValue document;
        {
            UartRig r(receiving());
            if (c.fifos)
                r.write(Uart::UARTLCR_H, Uart::LCR_FEN);
            document = save(*r.uart);
        }
        // A reference into the document, so the entries appended below are part of what is
        // restored. The saved array is empty at first, since the source received nothing.
        ke::JSONValue& in = document.getMember("internal").getMember("in");
        for (int i = 0; i < c.entries; ++i)
            in.append(ke::JSONValue(unsigned('A' + i)));
        UartRig fresh(receiving());
        // The receiver has its FIFOs on in both cases and already holds a "z", which makes a
        // restore that leaves old contents behind visible.
        fresh.write(Uart::UARTLCR_H, Uart::LCR_FEN);
        fresh.sink.queue("z");
        fresh.tick();
        restore(*fresh.uart, document);
        const std::vector<std::string> errors = fresh.messages(KelvorComponent::Error);
        ASSERT_FALSE(errors.empty());
        // Only the first error is compared, so any later message does not affect the result.
        EXPECT_EQ(errors[0], c.error);
        EXPECT_TRUE(fresh.uart->getReceiveFifo().empty()) << "emptied, not appended to";
    }
}

TEST(TavelUartCheckpoint, InitRegistersTheRecordWithTheDebugAdaptorAndTerminateRemovesIt)
{
    // The added arguments give this rig a debug adaptor; the default rig has none, as the next
    // test shows.
    UartRig r(ke::Params(), true, true);
    ke::TUVOBase* adaptor = r.uart->getDebugAdaptor();
    ASSERT_NE(adaptor, nullptr);
    ASSERT_NE(r.uart->getCheckpointRecord(), nullptr);
    // The registry holds the record as its interface base, so the record's pointer is cast to that
    // base before the two addresses are compared.
    EXPECT_EQ(adaptor->getInterfaceRegistry().ObtainInterface("CheckpointInterface0", 0, nullptr),
              static_cast<eslapi::CAInterface*>(r.uart->getCheckpointRecord()));
    auto* trace = static_cast<ke::ComponentTrace*>(adaptor->ObtainInterface("ke.ComponentTrace", 0, nullptr));
    ASSERT_NE(trace, nullptr);
    // A lower limit, so adding a trace source does not break the test.
    EXPECT_EQ(trace->getTraceSourceCount() >= 3u, true);
    // A second init replaces the record.
    r.control->port.init();
    // The record is fetched again on both sides after the second init, since the pointer from the
    // first one may no longer be valid.
    EXPECT_EQ(adaptor->getInterfaceRegistry().ObtainInterface("CheckpointInterface0", 0, nullptr),
              static_cast<eslapi::CAInterface*>(r.uart->getCheckpointRecord()));
    r.control->port.terminate();
    EXPECT_EQ(r.uart->getCheckpointRecord(), nullptr);
}

TEST(TavelUartCheckpoint, WithoutADebugAdaptorThereIsNoRecord)
{
    // The UART works without a record when there is no adaptor to register it with, so code using
    // the record must expect null.
    UartRig r;
    EXPECT_EQ(r.uart->getDebugAdaptor(), nullptr);
    EXPECT_EQ(r.uart->getCheckpointRecord(), nullptr);
}

TEST(TavelUartParameters, DefaultsAndTheFifteenDescriptions)
{
    ke::ComponentFactory* factory = IoT_Velmora_NMS::Tavel_Uart_GetFactory();
    ASSERT_NE(factory, nullptr);
    const ke::InstanceInfo* info = factory->getInstanceInfo(std::string());
    ASSERT_NE(info, nullptr);
    // The rows follow the order of the published array, not the ids: "revision" has the lowest id,
    // 0x10000029, but stands thirteenth. A new parameter needs its row at the same position.
    const struct {
        uint32_t id;
        const char* name;
        uint32_t type;
        const char* defaultText;
        bool runTime;
        const char* description;
    } rows[] = {
        {0x1000002A, "clock_rate", eslapi::TUVO_PARAM_INT, "14745600", false, "Clock rate for Tavel."},
        {0x1000002B, "baud_rate", eslapi::TUVO_PARAM_INT, "38400", false, "Baud rate."},
        {0x1000002C, "uart_enable", eslapi::TUVO_PARAM_BOOL, "false", false,
         "Enable uart when the system starts up. (clock_rate and baud_rate are only valid when this option is "
         "enabled.)"},
        {0x1000002D, "untimed_fifos", eslapi::TUVO_PARAM_BOOL, "true", false,
         "Ignore the clock rate and transmit/receive serial data immediately"},
        {0x1000002E, "out_file", eslapi::TUVO_PARAM_STRING, "", false,
         "Output file to hold data written by the UART (use '-' to send all output to stdout)"},
        {0x1000002F, "in_file", eslapi::TUVO_PARAM_STRING, "", false, "Input file for data to be read by the UART"},
        {0x10000030, "unbuffered_output", eslapi::TUVO_PARAM_BOOL, "false", false, "Unbuffered output"},
        {0x10000031, "in_file_escape_sequence", eslapi::TUVO_PARAM_STRING, "##", false,
         "Input file escape sequence"},
        {0x10000032, "shutdown_on_eot", eslapi::TUVO_PARAM_BOOL, "false", false,
         "Shutdown simulation when a EOT (ASCII 4) char is transmitted (useful for regression tests when "
         "semihosting is not available)"},
        {0x10000033, "shutdown_tag", eslapi::TUVO_PARAM_STRING, "", true,
         "Shutdown simulation when a string is transmitted"},
        {0x10000034, "halt", eslapi::TUVO_PARAM_BOOL, "false", true,
         "Halt instead of shutdown for shutdown_on_eot and shutdown_tag"},
        {0x10000035, "enable_dc4", eslapi::TUVO_PARAM_BOOL, "true", true,
         "Enable DC4 commands (try echo -e \"help\\024\" in a Linux shell in a serial console)"},
        {0x10000029, "revision", eslapi::TUVO_PARAM_STRING, "r1p4", false, "Revision to simulate"},
        {0x10000036, "flow_ctrl_mask_en", eslapi::TUVO_PARAM_BOOL, "false", false,
         "Enable hardware flow control workaround which forcefully disables CTSen and RTSen bits in UARTCR "
         "register"},
        {0x10000037, "toggle_zul", eslapi::TUVO_PARAM_STRING, "", false,
         "Start/stop token for any ToggleZUL source. Argument uses the JSON format:\n"
         "[{ \"start\": \"START-TOKEN\", \"stop\": \"STOP-TOKEN\" }]\n"
         "where 'START-TOKEN/END-TOKEN' are the corresponding start/stop tokens for toggling the trace plugins. "
         "Note that '\\n' will be ignored if at start or end of the token. \n"
         "For additional information, use 'help' as the value of this parameter."},
    };
    // Must stop the test on a mismatch, because the loop indexes both the array and the rows up to
    // fifteen.
    ASSERT_EQ(info->parameterCount, 15u);
    for (size_t i = 0; i < 15; ++i) {
        const auto& p = info->parameters[i];
        SCOPED_TRACE(rows[i].name);
        EXPECT_EQ(p.id, rows[i].id);
        EXPECT_STREQ(p.name, rows[i].name);
        EXPECT_EQ(p.dataType, rows[i].type);
        EXPECT_STREQ(p.defaultText, rows[i].defaultText);
        // The flag is reduced to yes or no before the comparison; it is set for "shutdown_tag",
        // "halt" and "enable_dc4" only.
        EXPECT_EQ(p.runTimeFlag != 0, rows[i].runTime);
        EXPECT_STREQ(p.description, rows[i].description);
        // The integers take the whole signed 64-bit range and keep their
        // low 32 bits.
        if (rows[i].type == eslapi::TUVO_PARAM_INT) {
            EXPECT_EQ(p.minValue, INT64_MIN);
            EXPECT_EQ(p.maxValue, INT64_MAX);
        }
    }
    // Goes through the entries of the child components too: the bus window must not publish its
    // size, because that is fixed by the UART.
    for (uint32_t e = 0; e < factory->getInstanceInfoCount(); ++e) {
        const ke::InstanceInfo* entry = factory->getInstanceInfo(e);
        if (entry->instancePath != "busslave")
            continue;
        for (uint32_t i = 0; i < entry->parameterCount; ++i)
            EXPECT_STRNE(entry->parameters[i].name, "size");
    }
    // Comes after the last use of the descriptions, which were obtained from the factory.
    factory->release();
}

TEST(TavelUartParameters, ValuesReachTheMembersAndTheWindowKeepsItsSize)
{
    UartRig r(uartParams({{"baud_rate", "115200"}, {"uart_enable", "1"}, {"busslave.size", "16"}}));
    // The integer divider follows from the baud rate: 14745600 / (16 * 115200) = 8. The UART has
    // to be enabled for the rate to apply.
    EXPECT_EQ(r.read(Uart::UARTIBRD), 8u);
    // A window of 16 bytes would end long before 0xFFC, so reading the identification byte there
    // shows that the size parameter had no effect.
    EXPECT_EQ(r.read(0xFFC), 0xB1u) << "the window is still 4 KiB";
    int64_t value = 0;
    // Returns 0 on success and hands the value back through the pointer; the id is that of
    // "baud_rate".
    EXPECT_EQ(r.uart->parameter_read_func(0x1000002B, &value), 0);
    EXPECT_EQ(value, 115200);
    // Names are matched with their case: "baud_rate" exists, but the capital letter makes this an
    // unknown name, which gives 0.
    EXPECT_EQ(r.uart->parameterIdFromName("Baud_rate"), 0u);
    EXPECT_EQ(r.uart->parameterIdFromName(""), 0xFFFFFFFFu);
}

} // namespace
