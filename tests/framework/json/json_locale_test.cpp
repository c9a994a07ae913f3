#include "framework/json/json_checkpoint_writer.h"
#include "framework/json/json_stream_reader.h"
#include "framework/json/json_stream_writer.h"
#include "tests/host/decimal_comma_locale.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <sstream>
#include <string>

using ke::JSONValue;

namespace {

// Under a process-wide decimal-comma locale (C++ and C), JSON text still
// uses the "C" rules: a decimal point, no thousands grouping.
class JSONUnderDecimalComma : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (locale.get() == nullptr)
            GTEST_SKIP() << "no decimal-comma locale: " << locale.reason();
    }

    static JSONValue numbers()
    {
        JSONValue value = JSONValue::makeArray();
        value.append(JSONValue(0.5));
        value.append(JSONValue(1234567.5));
        value.append(JSONValue(1234567));
        value.append(JSONValue(-1234567));
        return value;
    }

    hosttest::DecimalCommaLocale locale;
};

TEST_F(JSONUnderDecimalComma, WritersUseThePoint)
{
    struct Case {
        const char* writer;
        ke::JSONStreamWriter* print;
        std::streamsize precision;
        const char* text;
    };
    ke::JSONCheckpointWriter checkpoint;
    ke::JSONStreamWriter compact(false, false);
    ke::JSONStreamWriter hex(true, false);
    const Case cases[] = {
        {"checkpoint", &checkpoint, 6, "[0.5, 1234567.5, 1234567, -1234567]"},
        {"compact", &compact, 6, "[0.5,1.23457e+06,1234567,-1234567]"},
        {"compact, precision 10", &compact, 10, "[0.5,1234567.5,1234567,-1234567]"},
        {"hexadecimal", &hex, 10, "[0.5,1234567.5,0x12d687,-1234567]"},
    };
    for (const Case& c : cases) {
        // A new stream takes the global locale; one imbued with it explicitly
        // is what a long-lived stream would hold.
        std::ostringstream fresh;
        std::ostringstream imbued;
        imbued.imbue(*locale.get());
        for (std::ostringstream* os : {&fresh, &imbued}) {
            os->precision(c.precision);
            c.print->write(*os, numbers());
            EXPECT_EQ(c.text, os->str()) << c.writer;
        }
    }
}

TEST_F(JSONUnderDecimalComma, ReaderTakesThePointAndWrittenTextReadsBack)
{
    for (const char* text : {"[0.5, 1234567.5, 1234567, -1234567]", "[5e-1,1.2345675E+6,1234567,-1234567]"}) {
        std::istringstream in(text);
        ke::JSONStreamReader reader(in);
        JSONValue value;
        ASSERT_TRUE(reader.parseDocument(value, false)) << text;
        EXPECT_TRUE(value == numbers()) << text;
    }

    JSONValue exact = numbers();
    exact.append(JSONValue(1.0 / 3.0));
    exact.append(JSONValue(5e-324));
    exact.append(JSONValue(-1.7976931348623157e308));
    std::stringstream text;
    ke::JSONCheckpointWriter().write(text, exact);
    ke::JSONStreamReader reader(text);
    JSONValue back;
    ASSERT_TRUE(reader.parseDocument(back, false)) << text.str();
    ASSERT_EQ(exact.arraySize(), back.arraySize()) << text.str();
    for (size_t n = 0; n < exact.arraySize(); ++n)
        EXPECT_TRUE(back.at(n) == exact.at(n)) << n << " in " << text.str();
}

} // namespace
