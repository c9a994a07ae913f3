// The text forms of statuses, coherent types, snoop responses and
// requests, transactions and bit fields, printed as one table; and the
// stream's state left as it was.

#include "bus/access_buffer.h"
#include "bus/coh_snoop_request.h"
#include "bus/transaction_attributes.h"
#include "bus/transaction_text_forms.h"

#include <gtest/gtest.h>

#include <functional>
#include <iomanip>
#include <sstream>
#include <string>

namespace {

// Bits 63 and 62 of an address are not part of its printed value: 0x8000000000001000 prints as ns
// with address 0x1000.
COH::SnoopRequest snoop(uint8_t type, uint64_t start, uint64_t end, uint8_t flags)
{
    COH::SnoopRequest request;
    request.snoopOperation = type;
    request.startAddress = start;
    request.endAddress = end;
    request.responseFlags = flags;
    return request;
}

// The user word defaults to 0, and a zero user word leaves no text in the output.
pv::TransactionAttributes attributes(uint32_t word, int32_t id, uint32_t user = 0)
{
    pv::TransactionAttributes a;
    a.attributeWord = word;
    a.identifier = id;
    a.userWord = user;
    return a;
}

// The size is a power of two, printed in bytes: 2 gives 4B, and -1 gives 0B.
pv::AccessBuffer request(int32_t size, uint32_t count)
{
    pv::AccessBuffer buffer;
    buffer.accessSize = size;
    buffer.beatCount = count;
    return buffer;
}

// Captures by value, because the returned function runs later in the loop, when these parameters
// are gone.
std::function<void(std::ostream&)> transaction(uint64_t address, int32_t size, uint32_t count,
                                               pv::TransactionAttributes a)
{
    return [=](std::ostream& out) { pv::printTransaction(out, address, request(size, count), a); };
}

TEST(TransactionTextForms, EachFormPrintsItsText)
{
    using Print = std::function<void(std::ostream&)>;
    // The inner attributes are bits 3..0 and the outer ones bits 7..4, so 0x120005 prints
    // ic0101-oc0000; its bits 20 and 17 add lock and excl. Identifier -1 prints as unsigned,
    // 4294967295. A snoop request whose start lies above its end, 0x2000 to 0x1000, prints as the
    // empty range 1 to 0. Bit fields are grouped in eights from the low end, so twelve bits split
    // as 4 and 8.
    const struct {
        Print print;
        const char* text;
    } cases[] = {
        {[](std::ostream& o) { pv::printResponseStatus(o, 1); }, "OK"},
        {[](std::ostream& o) { pv::printResponseStatus(o, 4); }, "Unknown"},
        {[](std::ostream& o) { pv::printResponseStatus(o, 11); }, "Unknown"},
        {[](std::ostream& o) { pv::printResponseStatus(o, 10); }, "RESET_OCCURRED"},
        {[](std::ostream& o) { pv::printCoherentType(o, 0); }, "ReadNoSnoop"},
        {[](std::ostream& o) { pv::printCoherentType(o, 20); }, "SynchronisationBarrier"},
        {[](std::ostream& o) { pv::printCoherentType(o, 23); }, "DebugWrite"},
        {[](std::ostream& o) { pv::printCoherentType(o, 24); }, "<Error>"},
        {[](std::ostream& o) { pv::printSnoopResponseFlags(o, 0); }, "PassClean-Unique"},
        {[](std::ostream& o) { pv::printSnoopResponseFlags(o, 0x1F); }, "PassDirty-Shared-DataTransfer-WasUnique-Error"},
        {[](std::ostream& o) { pv::printSnoopRequest(o, snoop(21, 0x1000, 0x1FFF, 0x1F)); }, "<NoOperation>"},
        {[](std::ostream& o) { pv::printSnoopRequest(o, snoop(1, 0x8000000000001000ull, 0x1FFF, 0x9)); },
         "[ ns-0000000000001000, ns-0000000000001fff]-ReadOnce-PassClean-Shared-DataTransfer"},
        {[](std::ostream& o) { pv::printSnoopRequest(o, snoop(7, 0x4000000000002000ull, 0x1000, 0x4)); },
         "[  s-0000000000000001,  s-0000000000000000]-CleanInvalid-PassDirty-Unique"},
        {transaction(0x80001000, 2, 1, attributes(0x8FF, 3)), "id:3-ns-0000000080001000-4Bx1-iNp-ic1111-oc1111"},
        {transaction(0x10, -1, 2, attributes(0x1000 | 0x400 | 0x120005, 0)),
         "id:0-s-0000000000000010-0Bx2-ISP-lock-excl-ic0101-oc0000"},
        {transaction(0, 3, 4, attributes((1u << 26) | (1u << 24) | (1u << 21), -1, 0xAB)),
         "id:4294967295-rt-0000000000000000-8Bx4-iRTp-ic0000-oc0000-uab-TransFaultFlow"},
        {transaction(0, 0, 1, attributes((1u << 26) | (1u << 11) | (1u << 21), 9, 0)),
         "id:9-rl-0000000000000000-1Bx1-iRLp-ic0000-oc0000-ATSTranslatedAccess"},
        {[](std::ostream& o) { pv::printBitField(o, 0xA5F, 12); }, "1010_01011111"},
        {[](std::ostream& o) { pv::printBitField(o, 0x1FF, 9); }, "1_11111111"},
        {[](std::ostream& o) { pv::printBitField(o, 0x3, 8); }, "00000011"},
        {[](std::ostream& o) { pv::printBitField(o, 0x3, 0); }, ""},
    };
    for (const auto& c : cases) {
        // A new stream for each row, so that no formatting carries over.
        std::ostringstream out;
        c.print(out);
        EXPECT_EQ(out.str(), c.text);
    }
}

TEST(TransactionTextForms, PrintersLeaveTheStreamAsTheyFoundIt)
{
    std::ostringstream out;
    // Each setting differs from the stream's default, so a printer that reset the stream instead
    // of restoring it would be noticed.
    out << std::oct << std::setfill('*') << std::left;
    out.width(6);
    pv::printTransaction(out, 0x80001000, request(2, 1), attributes(0x8FF, 3, 0x10));
    COH::SnoopRequest request = snoop(3, 0x10, 0x20, 0);
    out.width(6);
    pv::printSnoopRequest(out, request);
    // Checked before the next insertion, because writing a number sets the width back to 0.
    EXPECT_EQ(out.width(), 6);
    out << 8;
    EXPECT_EQ(out.fill(), '*');
    EXPECT_EQ(out.flags() & std::ios::basefield, std::ios::oct);
    const std::string text = out.str();
    EXPECT_EQ(text.substr(text.size() - 6), "10****"); // 8 in octal, still left-aligned in 6
}

TEST(TransactionTextForms, SecurityAndFlowNames)
{
    const char* lower[] = {"s", "ns", "rt", "rl", "x"};
    const char* upper[] = {"S", "N", "RT", "RL", "x"};
    // States 0 to 3 have names; 4 is past the end and gives x in both forms. The upper form of ns
    // is N, not NS.
    for (uint32_t state = 0; state < 5; ++state) {
        EXPECT_STREQ(pv::securityStateName(state, false), lower[state]);
        EXPECT_STREQ(pv::securityStateName(state, true), upper[state]);
    }
    EXPECT_STREQ(pv::translationFlowName(0), "");
    EXPECT_STREQ(pv::translationFlowName(2), "-NonStallable");
    // The top two bits are stripped from the start, which leaves 0x10.
    EXPECT_EQ(pv::normalisedRange(snoop(0, 0xC000000000000010ull, 0x20, 0)), ke::range_t<uint64_t>(0x10, 0x20));
}

TEST(TransactionTextForms, AttributeHelpersAndWriteBackPresets)
{
    // The translation flow takes its low bit from bit 21 and its high bit from bit 24. Only bit 24
    // is set here, which gives 2, non-stallable and not ATS translated. The security state is 2
    // because bit 26 is set and bit 11 is clear.
    pv::TransactionAttributes a = attributes((1u << 20) | (1u << 24) | (1u << 26) | (1u << 12) | (1u << 10), 0);
    EXPECT_TRUE(a.locked());
    EXPECT_FALSE(a.atsTranslated());
    EXPECT_TRUE(a.nonStallable());
    EXPECT_EQ(a.translationFlow(), 2u);
    EXPECT_EQ(a.securityState(), 2u);
    EXPECT_TRUE(a.instruction());
    EXPECT_TRUE(a.privileged());
    // Only the low four bits of each argument count: A for the inner and 3 for the outer half make
    // 0x3A.
    a.setInnerAttributes(0x1A);
    a.setOuterAttributes(0x13);
    EXPECT_EQ(a.attributeWord & 0xFFu, 0x3Au);

    const struct {
        unsigned preset;
        uint32_t kind;
        uint32_t memory;       // bits 7..0 afterwards
        uint32_t shareability; // from a start of 1 (inner)
    } cases[] = {{0, 7, 0x1F, 2}, {1, 7, 0x0F, 2}, {2, 6, 0x1E, 1}, {3, 6, 0x0E, 1}};
    for (const auto& c : cases) {
        // Starts with shareability 1 and the memory bits clear. Presets 0 and 1 raise the
        // shareability to 2, while 2 and 3 leave it at 1.
        pv::TransactionAttributes p = attributes(0x100, 0);
        EXPECT_EQ(p.applyWriteBackPreset(c.preset), c.kind) << c.preset;
        EXPECT_EQ(p.attributeWord & 0xFFu, c.memory) << c.preset;
        EXPECT_EQ(p.shareability(), c.shareability) << c.preset;
        // After applying a preset, that one must be recognised and the other three must not.
        for (unsigned other = 0; other < 4; ++other)
            EXPECT_EQ(p.isWriteBackPreset(other, c.kind), other == c.preset) << c.preset << " " << other;
        // The kind is part of the match: the same attribute word with the other kind is not this
        // preset.
        EXPECT_FALSE(p.isWriteBackPreset(c.preset, c.kind == 7 ? 6 : 7));
    }
}

} // namespace
