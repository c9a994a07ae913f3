// Parameter descriptors, the checks of values against them and the
// conversions of value records.

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "framework/debug/basic_tuvo_parameter.h"
#include "framework/debug/rot13_tuvo_parameter.h"
#include "framework/debug/tuvo_base.h"
#include "framework/debug/tuvo_parameter_checks.h"
#include "tests/framework/fresh_process.h"

namespace {

BasicTUVOParameter intParameter(int64_t minimum, int64_t maximum)
{
    BasicTUVOParameter p("count", eslapi::TUVO_PARAM_INT, "A count", 0, minimum, maximum, 0, "");
    p.info.id = 42;
    return p;
}

eslapi::TUVOFactoryErrorMessage_t freshError()
{
    eslapi::TUVOFactoryErrorMessage_t e;
    std::memset(&e, 0, sizeof e);
    e.parameterId = 0xFFFFFFFF;
    return e;
}

TEST(TUVOParameterChecks, IntegerTextsAgainstTheirRange)
{
    struct Case {
        int64_t minimum, maximum;
        const char* text;
        bool ok;
        uint32_t code;
        const char* message;
    };
    const Case cases[] = {
        {1, 4, "0x4", true, 0, ""},
        {1, 4, "5", false, 8, "value is out of range"},
        {1, 4, "4x", false, 9, "invalid integer value"},
        {1, 4, "", false, 8, "value is out of range"},
        {1, 4, " +3", true, 0, ""},
        {1, 4, "010", false, 8, "value is out of range"},          // octal 8
        {1, 4, "99999999999999999999", false, 9, "invalid integer value"}, // overflow
        // Below the minimum as signed numbers: the test is unsigned.
        {0x10, int64_t(0xF000000000000000ull), "0x8000000000000000", true, 0, ""},
        {0x10, int64_t(0xF000000000000000ull), "0xF000000000000001", false, 8, "value is out of range"},
        {0x10, int64_t(0xF000000000000000ull), "0xF", false, 8, "value is out of range"},
        // The whole unsigned range and no upper bound accept everything.
        {0, -1, "0xFFFFFFFFFFFFFFFF", true, 0, ""},
        {0, INT64_MAX, "-5", true, 0, ""},
        {INT64_MIN, 3, "0x7000000000000000", true, 0, ""},
    };
    for (const Case& c : cases) {
        const BasicTUVOParameter p = intParameter(c.minimum, c.maximum);
        eslapi::TUVOFactoryErrorMessage_t e = freshError();
        EXPECT_EQ(c.ok, validateParameterText(p.info, c.text, &e)) << c.text;
        if (c.ok) {
            EXPECT_EQ(0xFFFFFFFFu, e.parameterId) << "the record is written only on failure";
            continue;
        }
        EXPECT_EQ(c.code, e.errorCode) << c.text;
        EXPECT_EQ(42u, e.parameterId);
        EXPECT_STREQ(c.message, e.message) << c.text;
        EXPECT_EQ(1u, e.reported);
    }
}

TEST(TUVOParameterChecks, StringBooleanAndUnknownTexts)
{
    BasicTUVOParameter s("s", eslapi::TUVO_PARAM_STRING, "", 0, 0, 0, 0, "");
    BasicTUVOParameter b("b", eslapi::TUVO_PARAM_BOOL, "", 0, 0, 1, 0, "");
    BasicTUVOParameter u("u", 9, "", 0, 0, 0, 0, "");
    eslapi::TUVOFactoryErrorMessage_t e = freshError();
    EXPECT_TRUE(validateParameterText(s.info, std::string(1023, 'a').c_str(), &e));
    EXPECT_FALSE(validateParameterText(s.info, std::string(1024, 'a').c_str(), &e));
    EXPECT_EQ(9u, e.errorCode);
    EXPECT_STREQ("string value length exceeds maximum", e.message);
    EXPECT_TRUE(validateParameterText(b.info, "Yes", &e));
    EXPECT_FALSE(validateParameterText(b.info, "maybe", &e));
    EXPECT_STREQ("invalid boolean value", e.message);
    EXPECT_FALSE(validateParameterText(u.info, "1", &e));
    EXPECT_EQ(11u, e.errorCode);
    EXPECT_STREQ("unknown parameter type", e.message);
}

TEST(TUVOParameterChecks, ValueRecords)
{
    const BasicTUVOParameter p = intParameter(1, 4);
    eslapi::TUVOParameterValue_t v;
    std::memset(&v, 0, sizeof v);
    v.dataType = eslapi::TUVO_PARAM_STRING;
    eslapi::TUVOFactoryErrorMessage_t e = freshError();
    EXPECT_FALSE(validateParameterValue(p.info, v, &e));
    EXPECT_EQ(7u, e.errorCode);
    EXPECT_STREQ("type mispatch", e.message);
    v.dataType = eslapi::TUVO_PARAM_INT;
    v.integerValue = 4;
    EXPECT_TRUE(validateParameterValue(p.info, v, &e));
    v.integerValue = 5;
    EXPECT_FALSE(validateParameterValue(p.info, v, &e));
    EXPECT_EQ(8u, e.errorCode);
    EXPECT_STREQ("value is out of range", e.message);
}

TEST(TUVOParameterChecks, ConversionsOfValueRecords)
{
    eslapi::TUVOParameterValue_t v;
    std::memset(&v, 0, sizeof v);
    std::string text;

    v.dataType = eslapi::TUVO_PARAM_BOOL;
    EXPECT_EQ(0u, parameterValueFromText(v, "yes"));
    EXPECT_EQ(1, v.integerValue);
    EXPECT_EQ(3u, parameterValueFromText(v, "perhaps"));
    EXPECT_EQ(1, v.integerValue);
    v.integerValue = 7;
    EXPECT_EQ(0u, parameterValueToText(v, text));
    EXPECT_EQ("true", text);

    v.dataType = eslapi::TUVO_PARAM_INT;
    EXPECT_EQ(0u, parameterValueFromText(v, "-0x10"));
    EXPECT_EQ(-16, v.integerValue);
    EXPECT_EQ(0u, parameterValueToText(v, text));
    EXPECT_EQ("-16", text);
    EXPECT_EQ(3u, parameterValueFromText(v, "12q"));
    EXPECT_EQ(-16, v.integerValue);

    v.dataType = eslapi::TUVO_PARAM_STRING;
    EXPECT_EQ(0u, parameterValueFromText(v, std::string(1023, 'x')));
    EXPECT_EQ(3u, parameterValueFromText(v, std::string(1024, 'y')));
    EXPECT_EQ(0u, parameterValueToText(v, text));
    EXPECT_EQ(std::string(1023, 'x'), text);

    v.dataType = 0;
    text = "kept";
    EXPECT_EQ(3u, parameterValueFromText(v, "1"));
    EXPECT_EQ(3u, parameterValueToText(v, text));
    EXPECT_EQ("kept", text);
}

TEST(TUVOParameter, TextsAreCutToTheirFields)
{
    const std::string longName(2000, 'n');
    BasicTUVOParameter p(longName.c_str(), eslapi::TUVO_PARAM_STRING, nullptr, 1, 0, 0, 0, "d");
    EXPECT_EQ(std::string(1023, 'n'), p.info.name);
    EXPECT_EQ(0, p.info.name[1023]);
    EXPECT_STREQ("", p.info.description);
    EXPECT_EQ(0u, p.info.id);
    EXPECT_TRUE(p.isEnabled());
}

TEST(TUVOParameter, EnvironmentVariableEnablesTheParameter)
{
    BasicTUVOParameter p("p", eslapi::TUVO_PARAM_BOOL, "", 0, 0, 1, 0, "", "VELMORA_TEST_PARAMETER_SWITCH");
    unsetenv("VELMORA_TEST_PARAMETER_SWITCH");
    EXPECT_FALSE(p.isEnabled());
    setenv("VELMORA_TEST_PARAMETER_SWITCH", "", 1);
    EXPECT_TRUE(p.isEnabled());
    unsetenv("VELMORA_TEST_PARAMETER_SWITCH");
}

TEST(TUVOParameter, Rot13CloneIsABasicDescriptorWithTheNameUnscrambled)
{
    ROT13TUVOParameter scrambled("ryybj-Jbeyq_42", eslapi::TUVO_PARAM_STRING, "Frperg!", 0, 0, 0, 0, "Uryyb");
    std::unique_ptr<TUVOParameter> copy(scrambled.clone());
    EXPECT_EQ(typeid(BasicTUVOParameter), typeid(*copy));
    EXPECT_STREQ("ellow-World_42", copy->info.name);
    EXPECT_STREQ("Secret!", copy->info.description);
    EXPECT_STREQ("Uryyb", copy->info.defaultText);
}

// The switch is one-way and the process's: a fresh process keeps it from
// the other cases.
TEST(TUVOParameterChecks, DisabledRangeChecksPassEverything)
{
    testsupport::expectInFreshProcess([] {
        const bool checkedBefore = !isInParameterRange(5, 1, 4);
        disableParameterRangeChecks();
        return checkedBefore && isInParameterRange(5, 1, 4) ? 0 : 1;
    });
}

// A debug object whose error text is longer than any first guess.
class Failing : public ke::TUVOBase {
public:
    Failing() : ke::TUVOBase("top.failing", nullptr) {}
    void fail(const std::string& text) { lastError = text; }
};

TEST(GetLastErrorText, ReadsALongTextInOneRequest)
{
    struct Case {
        size_t length;
        size_t kept;
    };
    const Case cases[] = {{10, 10}, {255, 255}, {1000, 1000}, {16383, 16383}, {20000, 16383}};
    for (const Case& c : cases) {
        Failing object;
        object.fail(std::string(c.length, 'e'));
        std::string text;
        EXPECT_EQ(0u, getLastErrorText(&object, text));
        EXPECT_EQ(std::string(c.kept, 'e'), text) << c.length;
    }
}

} // namespace
