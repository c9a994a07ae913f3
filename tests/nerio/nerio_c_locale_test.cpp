// Number texts of the Nerio library under a decimal-comma locale, set for
// this thread alone and, as SDL2 does, for the whole process from another
// thread: every writer still writes a '.' and every reader reads one.
#include "tests/host/decimal_comma_locale.h"

#include "nerio/codec/nerio_json_text_parser.h"
#include "nerio/codec/nerio_u64json_writer.h"
#include "nerio/codec/nerio_u64json_writer_container.h"
#include "nerio/codec/nerio_value.h"
#include "nerio/codec/u64json_text_writer.h"
#include "nerio/records/resource_info.h"
#include "nerio/support/nerio_c_locale.h"
#include "nerio/support/nerio_number_utils.h"
#include "nerio/support/nerio_string_utils.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <locale.h>
#include <sstream>
#include <thread>

using namespace nerio::r0main;

namespace {

std::string printed(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    std::string text = stringvprintf(format, args);
    va_end(args);
    return text;
}

// The Nerio number texts that the locale could reach, each checked.
void expectCNumberTexts()
{
    // The locale is really in force for plain printf on this thread.
    char plain[32];
    std::snprintf(plain, sizeof(plain), "%g", 0.5);
    ASSERT_STREQ(plain, "0,5");

    NerioU64JsonWriter words;
    NerioU64JsonWriter::Container list = words.beginContainer();
    list.addElement(0.5);
    list.addElement(1234567.5);
    list.endArray();
    std::ostringstream text;
    ASSERT_EQ(u64JsonToJson(0, words.data(), words.size(), text), E_ok);
    EXPECT_EQ(text.str(), "[0.5,1.23457e+06]");

    const NerioValue back = parseNerioValueFromJsonText("[0.5, 1234567.5]");
    NerioU64JsonWriter again;
    parseJsonTextToU64Json("[0.5, 1234567.5]", again);
    std::ostringstream againText;
    ASSERT_EQ(u64JsonToJson(0, again.data(), again.size(), againText), E_ok);
    EXPECT_EQ(againText.str(), "[0.5,1.23457e+06]");
    EXPECT_EQ(back.getType(), NerioValueType::Array);

    NerioValue half;
    half.setDouble(0.5);
    EXPECT_EQ(half.toString(), "0.5");
    EXPECT_EQ(NerioValue("1.5e3").getAsU64(0), 1500u);
    EXPECT_EQ(NerioValue("2,5").getAsU64(7), 7u);

    bool error = true;
    EXPECT_TRUE(parseBool("0.5", error));
    EXPECT_FALSE(error);
    EXPECT_EQ(formatWithSiPrefix(1536, 1, true), "  1.5 k");
    EXPECT_EQ(printed("%.2f|%g", 0.25, 1e-5), "0.25|1e-05");

    ResourceInfo register64;
    register64.type = "numericFp";
    register64.bitWidth = 64;
    uint64_t bits = 0;
    const double value = 2.5;
    std::memcpy(&bits, &value, sizeof(bits));
    EXPECT_EQ(register64.valueToText({bits}), "2.5");

    char* end = nullptr;
    EXPECT_EQ(cStrtod("0.75,", &end), 0.75);
    EXPECT_STREQ(end, ",");
}

class DecimalCommaLocaleTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string whyNone;
        name = hosttest::decimalCommaLocaleName(whyNone);
        if (name.empty())
            GTEST_SKIP() << "skipped: " << whyNone;
    }

    std::string name;
};

TEST_F(DecimalCommaLocaleTest, ThreadLocaleLeavesNumberTextsAlone)
{
    const locale_t comma = newlocale(LC_ALL_MASK, name.c_str(), static_cast<locale_t>(nullptr));
    ASSERT_NE(comma, static_cast<locale_t>(nullptr));
    const locale_t previous = uselocale(comma);
    expectCNumberTexts();
    // The conversions hand the thread its own locale back.
    EXPECT_EQ(uselocale(static_cast<locale_t>(nullptr)), comma);
    uselocale(previous);
    freelocale(comma);
}

TEST_F(DecimalCommaLocaleTest, ProcessLocaleSwitchedOnAnotherThread)
{
    bool switched = false;
    std::thread other([&] { switched = std::setlocale(LC_ALL, name.c_str()) != nullptr; });
    other.join();
    ASSERT_TRUE(switched);
    expectCNumberTexts();
    std::setlocale(LC_ALL, "C");
}

} // namespace
