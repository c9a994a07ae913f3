// Setting one parameter by name through any debug interface.
#include "framework/debug/set_parameter_by_name.h"

#include "framework/tuvo_all_unsupported.h"
#include "framework/tuvo_types.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// Describes "baud" (id 0x2b, integer) and "name" (id 0x2e, text) and
// records what reaches TUVOSetParameters.
class FakeTUVO : public TUVOAllUnsupported {
public:
    eslapi::TUVOReturn_t TUVOGetParameterInfo(const char* name, eslapi::TUVOParameterInfo_t* param) override
    {
        ++infoCalls;
        if (std::strcmp(name, "baud") == 0)
            *param = eslapi::TUVOParameterInfo_t(0x2b, "baud", eslapi::TUVO_PARAM_INT, "", 0, 0, 100, 0, "0");
        else if (std::strcmp(name, "name") == 0)
            *param = eslapi::TUVOParameterInfo_t(0x2e, "name", eslapi::TUVO_PARAM_STRING, "", 0, 0, 0, 0, "");
        else
            return eslapi::TUVO_STATUS_GENERAL_ERROR;
        return eslapi::TUVO_STATUS_OK;
    }
    eslapi::TUVOReturn_t TUVOSetParameters(uint32_t count, eslapi::TUVOParameterValue_t* values,
                                           eslapi::TUVOFactoryErrorMessage_t* error) override
    {
        ++setCalls;
        this->count = count;
        value = values[0];
        errorCode = error->errorCode;
        errorId = error->parameterId;
        errorText = error->message;
        errorLast = error->reported;
        return answer;
    }

    int infoCalls = 0;
    int setCalls = 0;
    uint32_t count = 0;
    eslapi::TUVOParameterValue_t value{};
    uint32_t errorCode = 99, errorId = 0, errorLast = 99;
    std::string errorText = "unset";
    eslapi::TUVOReturn_t answer = eslapi::TUVO_STATUS_OK;
};

TEST(SetParameterByName, NullInterfaceIsFalse)
{
    EXPECT_FALSE(ke::setParameterByName(nullptr, "baud", 1, nullptr));
}

TEST(SetParameterByName, UnknownNameNeverSets)
{
    FakeTUVO tuvo;
    EXPECT_FALSE(ke::setParameterByName(&tuvo, "bad", 1, "x"));
    EXPECT_EQ(tuvo.infoCalls, 1);
    EXPECT_EQ(tuvo.setCalls, 0);
}

TEST(SetParameterByName, OneValueWithIdKindBothValuesAndAFreshErrorRecord)
{
    FakeTUVO tuvo;
    EXPECT_TRUE(ke::setParameterByName(&tuvo, "baud", -5, "text"));
    EXPECT_EQ(tuvo.setCalls, 1);
    EXPECT_EQ(tuvo.count, 1u);
    EXPECT_EQ(tuvo.value.id, 0x2bu);
    EXPECT_EQ(tuvo.value.dataType, eslapi::TUVO_PARAM_INT);
    EXPECT_EQ(tuvo.value.integerValue, -5);
    EXPECT_STREQ(tuvo.value.stringValue, "text");
    EXPECT_EQ(tuvo.errorCode, 0u);
    EXPECT_EQ(tuvo.errorId, 0xFFFFFFFFu);
    EXPECT_EQ(tuvo.errorText, "");
    EXPECT_EQ(tuvo.errorLast, 0u);

    tuvo.answer = eslapi::TUVO_STATUS_ILLEGAL_ARGUMENT;
    EXPECT_FALSE(ke::setParameterByName(&tuvo, "name", 0, "x"));
}

TEST(SetParameterByName, TextIsCutTo1023AndNullIsEmpty)
{
    FakeTUVO tuvo;
    const std::string longText(1100, 'q');
    EXPECT_TRUE(ke::setParameterByName(&tuvo, "name", 0, longText.c_str()));
    EXPECT_EQ(tuvo.value.dataType, eslapi::TUVO_PARAM_STRING);
    EXPECT_EQ(std::string(tuvo.value.stringValue), std::string(1023, 'q'));
    EXPECT_EQ(tuvo.value.stringValue[1023], '\0');

    EXPECT_TRUE(ke::setParameterByName(&tuvo, "name", 0, nullptr));
    for (char c : tuvo.value.stringValue)
        ASSERT_EQ(c, '\0');
}

} // namespace
