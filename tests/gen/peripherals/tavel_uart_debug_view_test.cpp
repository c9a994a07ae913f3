// The UART's registers as a debugger lists them through its debug adaptor:
// the twenty registers in the group "Default" with their widths and element
// links, the elements of the identification arrays linked to the element
// before them, then "ETFR".
#include "tests/gen/peripherals/tavel_uart_rig.h"

#include "framework/debug/tuvo_base.h"
#include "framework/tuvo_register_types.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using namespace uarttest;

// Pairs a register with the name of its group, since the groups are listed separately from the
// registers in them.
struct ListedRegister {
    std::string group;
    eslapi::TUVORegisterInfo_t info;
};

// Asks for the groups first, then for the registers of each by its groupId, and appends them in
// the order they are reported. The tests index into that order. There is room for 4 groups and 32
// registers per group. The checks are EXPECT because a fatal assertion cannot be used in a
// function that returns a value.
std::vector<ListedRegister> listRegisters(eslapi::TUVO& debug)
{
    std::vector<ListedRegister> listed;
    eslapi::TUVORegisterGroup_t groups[4];
    uint32_t groupCount = 0;
    EXPECT_EQ(eslapi::TUVO_STATUS_OK, debug.TUVORegGetGroups(0, 4, &groupCount, groups));
    for (uint32_t g = 0; g < groupCount; ++g) {
        std::vector<eslapi::TUVORegisterInfo_t> infos(32);
        uint32_t count = 0;
        EXPECT_EQ(eslapi::TUVO_STATUS_OK, debug.TUVORegGetMap(groups[g].groupId, 0, 32, &count, infos.data()));
        for (uint32_t i = 0; i < count; ++i)
            listed.push_back({groups[g].name, infos[i]});
    }
    return listed;
}

TEST(TavelUartDebugView, RegisterRecordsCarryTheElementLinks)
{
    // An element's link is the index of the element before it, so [3] carries 2. The first element
    // of an array and a register outside any array both carry -1.
    struct Expected {
        const char* name;
        uint32_t bitWidth;
        int32_t elementLink;
    };
    const Expected expected[] = {
        {"UARTDR", 32, -1},          {"UARTRSR", 32, -1},        {"UARTFR", 32, -1},
        {"UARTIBRD", 32, -1},        {"UARTFBRD", 32, -1},       {"UARTLCR_H", 32, -1},
        {"UARTCR", 32, -1},          {"UARTIFLS", 32, -1},       {"UARTIMSC", 32, -1},
        {"UARTRIS", 32, -1},         {"UARTMIS", 32, -1},        {"UARTICR", 32, -1},
        {"UARTPeriphID[0]", 8, -1},  {"UARTPeriphID[1]", 8, 0},  {"UARTPeriphID[2]", 8, 1},
        {"UARTPeriphID[3]", 8, 2},   {"UARTCellID[0]", 8, -1},   {"UARTCellID[1]", 8, 0},
        {"UARTCellID[2]", 8, 1},     {"UARTCellID[3]", 8, 2},
    };
    UartRig r(ke::Params(), true, true);
    ke::TUVOBase* debug = r.uart->getDebugAdaptor();
    ASSERT_NE(debug, nullptr);
    const std::vector<ListedRegister> listed = listRegisters(*debug);
    // Twenty registers plus ETFR. The check is fatal because the loop and the last lines index
    // straight into the list.
    ASSERT_EQ(listed.size(), 21u);
    for (std::size_t i = 0; i < 20; ++i) {
        SCOPED_TRACE(expected[i].name);
        EXPECT_EQ(listed[i].group, "Default");
        EXPECT_STREQ(listed[i].info.name, expected[i].name);
        EXPECT_EQ(listed[i].info.bitWidth, expected[i].bitWidth);
        // The link travels in the dwarfIndex field of the register record.
        EXPECT_EQ(listed[i].info.dwarfIndex, expected[i].elementLink);
    }
    EXPECT_EQ(listed[20].group, "ExtendedTargetFeatureRegisterGroup");
    EXPECT_STREQ(listed[20].info.name, "ETFR");
    EXPECT_EQ(listed[20].info.dwarfIndex, -1);
}

// The debugger's own query by register id (the register's offset) answers
// the same link.
TEST(TavelUartDebugView, TheLinkByRegisterIdThroughTheBypass)
{
    struct Query {
        const char* command;
        int32_t elementLink;
    };
    // Elements lie 4 bytes apart: 0xFE4 is UARTPeriphID[1] and links to 0, 0xFEC is element 3 and
    // links to 2, and 0xFF8 is UARTCellID[2] and links to 1. The register at 0x30 belongs to no
    // array.
    const Query queries[] = {
        {"GetDWARFIndexForRegNumber:0xFE0", -1}, {"GetDWARFIndexForRegNumber:0xFE4", 0},
        {"GetDWARFIndexForRegNumber:0xFEC", 2},  {"GetDWARFIndexForRegNumber:0xFF8", 1},
        {"GetDWARFIndexForRegNumber:0x30", -1},
    };
    UartRig r(ke::Params(), true, true);
    ke::TUVOBase* debug = r.uart->getDebugAdaptor();
    ASSERT_NE(debug, nullptr);
    for (const Query& q : queries) {
        SCOPED_TRACE(q.command);
        char response[8] = {};
        // The length passed includes the terminating null character, hence the + 1.
        ASSERT_EQ(eslapi::TUVO_STATUS_OK,
                  debug->TUVOXfaceBypass(static_cast<uint32_t>(std::strlen(q.command) + 1), q.command,
                                         sizeof response, response));
        int32_t link = 0;
        // The answer is a raw 32-bit integer in the first four bytes, not text. It is copied out
        // because a char array need not be aligned for an int32_t.
        std::memcpy(&link, response, 4);
        EXPECT_EQ(link, q.elementLink);
    }
}

} // namespace
