/*
 * Checks ke::stringToBool against a table of accepted and rejected spellings, then that the text
 * ke::boolToString gives for each value parses back to it.
 */
#include "host/bool_text.h"

#include <gtest/gtest.h>

namespace {

TEST(BoolTextTest, StringToBoolTable)
{
    struct Case {
        const char* text;
        bool value;
        bool error;
    };
    const Case cases[] = {
        {"1", true, false},      {"t", true, false},       {"Y", true, false},
        {"yes", true, false},    {"On", true, false},      {"TRUE", true, false},
        {"0", false, false},     {"F", false, false},      {"N", false, false},
        {"no", false, false},    {"Off", false, false},    {"FALSE", false, false},
        {"2", false, true},      {"yes please", false, true}, {"", false, true},
        {" 1", false, true},     {"1 ", false, true},      {"tru", false, true},
        {"00", false, true},     {"-1", false, true},
    };
    for (const Case& c : cases) {
        // Starts as the opposite of the expected flag, so the check passes only if the call writes
        // it on success as well as on failure.
        bool error = !c.error;
        EXPECT_EQ(ke::stringToBool(c.text, &error), c.value) << '"' << c.text << '"';
        EXPECT_EQ(error, c.error) << '"' << c.text << '"';
        // The error pointer can be left out; rejected text then still reads as false.
        EXPECT_EQ(ke::stringToBool(c.text), c.value) << '"' << c.text << '"';
    }
}

TEST(BoolTextTest, BoolToStringReadsBack)
{
    EXPECT_STREQ(ke::boolToString(true), "true");
    EXPECT_STREQ(ke::boolToString(false), "false");
    for (bool b : {true, false}) {
        bool error = true;
        EXPECT_EQ(ke::stringToBool(ke::boolToString(b), &error), b);
        EXPECT_FALSE(error);
    }
}

} // namespace
