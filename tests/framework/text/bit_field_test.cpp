#include "framework/text/bit_field.h"
#include "framework/text/bit_range_lexer.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace {

const std::size_t npos = std::string::npos;

std::string pointed(const std::string& message, const std::string& text, std::size_t at) {
    return message + ":-\n    " + text + "\n    " + std::string(at, ' ') + "^-- HERE\n";
}

TEST(LexBitSpec, FindsNameAndBitExpressions) {
    const ke::BitSpec plain = ke::lexBitSpec("name");
    EXPECT_TRUE(plain.hasField);
    EXPECT_FALSE(plain.open);
    EXPECT_FALSE(plain.closed);
    EXPECT_EQ(plain.fieldPos, 0u);
    EXPECT_EQ(plain.fieldLen, 4u);
    EXPECT_EQ(plain.msbPos, npos);
    EXPECT_EQ(plain.trailing, npos);

    const ke::BitSpec spaced = ke::lexBitSpec("f[ 7 : 4 ] x");
    EXPECT_TRUE(spaced.closed);
    EXPECT_TRUE(spaced.hasColon);
    EXPECT_EQ(spaced.msbPos, 3u);
    EXPECT_EQ(spaced.msbLen, 1u);
    EXPECT_EQ(spaced.lsbPos, 7u);
    EXPECT_EQ(spaced.lsbLen, 1u);
    EXPECT_TRUE(spaced.msbIsNumber);
    EXPECT_EQ(spaced.msbValue, 7u);
    EXPECT_EQ(spaced.lsbValue, 4u);
    EXPECT_EQ(spaced.trailing, 11u);

    const ke::BitSpec nested = ke::lexBitSpec("f[a[1]:0]");
    EXPECT_EQ(nested.msbLen, 4u);
    EXPECT_FALSE(nested.msbIsNumber);
    EXPECT_TRUE(nested.lsbIsNumber);
    EXPECT_EQ(nested.lsbValue, 0u);

    const ke::BitSpec open = ke::lexBitSpec("n[7:4");
    EXPECT_TRUE(open.open);
    EXPECT_FALSE(open.closed);
    EXPECT_EQ(open.trailing, npos);

    // An end beyond the text is never read past; it comes back unchanged.
    const ke::BitSpec far = ke::lexBitSpec("n[3]", 0, 1000);
    EXPECT_TRUE(far.closed);
    EXPECT_EQ(far.trailing, 1000u);
    const ke::BitSpec farOpen = ke::lexBitSpec("n[3", 0, 1000);
    EXPECT_TRUE(farOpen.open);
    EXPECT_EQ(farOpen.msbLen, 1u);
}

struct FieldCase {
    std::string text;
    bool ok;
    std::size_t pos;
    std::string printed;   // printBitField on success
    std::string messages;  // exact error output
};

TEST(ParseBitField, AcceptsFieldsAndPointsAtFaults) {
    const std::vector<FieldCase> cases = {
        {"name", true, npos, "name", ""},
        {"name[7:4]", true, npos, "name[0x0000000000000007:0x0000000000000004]", ""},
        {"name[3]", true, npos, "name[0x0000000000000003]", ""},
        {"f[a[1]:0]", true, npos, "f[a[1]:0x0000000000000000]", ""},
        {"f[ 7 : 4 ]  ", true, npos, "f[0x0000000000000007:0x0000000000000004]", ""},
        {"12[x]", true, npos, "0x000000000000000c[x]", ""},
        {"f[1 2:0]", true, npos, "f[1 2:0x0000000000000000]", ""},
        {"a b", true, 2, "a", ""},
        {"name[7:4", false, npos, "", pointed("Expected ']'", "name[7:4", 8)},
        {"name[", false, npos, "", pointed("Expected ']'", "name[", 5)},
        {"name[]", false, 5, "",
         pointed("Field's MSB expression should be non-zero in length", "name[]", 5)},
        {"name[:3]", false, 5, "",
         pointed("Field's MSB expression should be non-zero in length", "name[:3]", 5)},
        {"name[7:]", false, 7, "",
         pointed("Field's LSB expression should be non-zero in length", "name[7:]", 7)},
        {"[3]", false, 0, "", pointed("Expected a field name", "[3]", 0)},
        {"", false, npos, "", pointed("Expected a field name", "", 0)},
        {"  ", false, npos, "", pointed("Expected a field name", "  ", 2)},
    };
    for (const FieldCase& c : cases) {
        SCOPED_TRACE("'" + c.text + "'");
        std::ostringstream err;
        ke::BitField field;
        const ke::ParseResult r = ke::parseBitField(err, c.text, field);
        EXPECT_EQ(r.ok, c.ok);
        EXPECT_EQ(r.pos, c.pos);
        EXPECT_EQ(err.str(), c.messages);
        if (c.ok) {
            std::ostringstream os;
            ke::printBitField(os, field, c.text);
            EXPECT_EQ(os.str(), c.printed);
        }
    }
}

TEST(ParseBitAssignment, NeedsAnEqualsSign) {
    const std::vector<FieldCase> cases = {
        {"a[3:0]", false, npos, "",
         pointed("Expected '=' but found end of string!", "a[3:0]", 6)},
        {"a b", false, 2, "", pointed("Expected '='", "a b", 2)},
        {"a=", false, npos, "", pointed("Expected a field name", "a=", 2)},
        {"a=[1]", false, 2, "", pointed("Expected a field name", "a=[1]", 2)},
        {"a[7:4]=b[3:0]", true, npos,
         "a[0x0000000000000007:0x0000000000000004]=b[0x0000000000000003:0x0000000000000000]", ""},
        {"a = b x", true, 6, "a=b", ""},
    };
    for (const FieldCase& c : cases) {
        SCOPED_TRACE("'" + c.text + "'");
        std::ostringstream err;
        ke::BitAssignment a;
        const ke::ParseResult r = ke::parseBitAssignment(err, c.text, a);
        EXPECT_EQ(r.ok, c.ok);
        EXPECT_EQ(r.pos, c.pos);
        EXPECT_EQ(err.str(), c.messages);
        if (c.ok) {
            std::ostringstream os;
            ke::printBitAssignment(os, a, c.text);
            EXPECT_EQ(os.str(), c.printed);
        }
    }
}

TEST(ParseBitAssignmentList, ReadsUntilSomethingElseFollows) {
    struct Case {
        std::string text;
        bool ok;
        std::size_t pos;
        std::size_t count;
        std::string printed;
    };
    const std::vector<Case> cases = {
        {"a[7:4]=b[3:0], c=d", true, npos, 2,
         "a[0x0000000000000007:0x0000000000000004]=b[0x0000000000000003:0x0000000000000000], c=d"},
        {"a=b x", true, 4, 1, "a=b"},
        {"a=b,c", false, npos, 1, "a=b"},
        {"a=b,", false, npos, 1, "a=b"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("'" + c.text + "'");
        std::ostringstream err;
        std::vector<ke::BitAssignment> list;
        const ke::ParseResult r = ke::parseBitAssignmentList(err, c.text, list);
        EXPECT_EQ(r.ok, c.ok);
        EXPECT_EQ(r.pos, c.pos);
        EXPECT_EQ(list.size(), c.count);
        std::ostringstream os;
        ke::printBitAssignmentList(os, list, c.text);
        EXPECT_EQ(os.str(), c.printed);
    }
    std::ostringstream err;
    std::vector<ke::BitAssignment> list;
    ke::parseBitAssignmentList(err, "a=b,c", list);
    EXPECT_EQ(err.str(), pointed("Expected '=' but found end of string!", "a=b,c", 5));
}

TEST(BitSpecPrinters, ShowWhatWasLexed) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"f[7:x] rest", "bitspec: field:f msb:7(0x0000000000000007) lsb:x trailing:rest"},
        {"f[3", "mismatched: field:f msb:3"},
        {"[]", "bitspec: field:(null) msb:(null)"},
        {"f[1:]", "bitspec: field:f msb:1(0x0000000000000001) lsb:(null)"},
        {"f", "field:f"},
    };
    for (const auto& c : cases) {
        std::ostringstream os;
        ke::printBitSpec(os, ke::lexBitSpec(c.first), c.first);
        EXPECT_EQ(os.str(), c.second) << c.first;
    }
    ke::BitAssignment partial;
    std::ostringstream err;
    const std::string text = "a=[1]";
    ke::parseBitAssignment(err, text, partial);
    std::ostringstream os;
    ke::printBitAssignment(os, partial, text);
    EXPECT_EQ(os.str(), "partial:[a=]");
}

}  // namespace
