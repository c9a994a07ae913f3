#include "framework/checkpoint/json_serialization.h"

#include "tests/host/decimal_comma_locale.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using cp::JSONSerialization;
using ke::JSONValue;

namespace {

struct Messages : cp::SerializationInterface::Callback {
    void callback(const char* text) override { texts.push_back(text); }
    std::vector<std::string> texts;
};

std::string failureText(const std::function<void()>& f)
{
    try {
        f();
    } catch (const JSONValue::SerializationException& e) {
        return e.what();
    }
    return "";
}

TEST(JSONSerialization, WriterBuildsTheDocument)
{
    JSONSerialization<0> writer(nullptr);
    std::string name = "uart";
    bool flag = true;
    double ratio = 0.25;
    int8_t small = -3;
    uint64_t big = UINT64_MAX;
    uint32_t list[3] = {7, 8, 9};
    writer.field("name", &name);
    writer.field("flag", &flag);
    writer.field("ratio", &ratio);
    writer.field("small", &small);
    writer.field("big", &big);
    writer.uint32_array("list", list, 3);
    writer.start_object("inner");
    writer.start_array("items", nullptr);
    writer.start_object(nullptr);
    writer.field("base", &big);
    writer.end_object(nullptr);
    writer.end_array("items");
    writer.end_object("inner");

    const JSONValue& doc = writer.document();
    EXPECT_EQ("uart", doc.getMember("name").getString());
    EXPECT_TRUE(doc.getMember("flag").isTrue());
    EXPECT_EQ(0.25, doc.getMember("ratio").getDouble());
    EXPECT_EQ(JSONValue::NegativeInteger, doc.getMember("small").type());
    EXPECT_EQ(UINT64_MAX, doc.getMember("big").getUInt64());
    EXPECT_EQ(3u, doc.getMember("list").arraySize());
    EXPECT_EQ(9u, doc.getMember("list").at(2).getUInt32());
    EXPECT_EQ(UINT64_MAX, doc.getMember("inner").getMember("items").at(0).getMember("base").getUInt64());
}

TEST(JSONSerialization, WriterNameRules)
{
    uint32_t v = 5;
    struct Case {
        std::function<void(JSONSerialization<0>&)> calls;
        const char* text;
    } cases[] = {
        {[&](JSONSerialization<0>& w) { w.field("a", &v); w.field("a", &v); }, "field \"a\" already exists"},
        {[&](JSONSerialization<0>& w) { w.field(nullptr, &v); },
         "field(...) current container is an object, so members must be named"},
        {[&](JSONSerialization<0>& w) { w.start_array("l", nullptr); w.field("x", &v); },
         "field(\"x\", ...) current container is an array, so cannot have named members"},
        {[&](JSONSerialization<0>& w) { w.start_object(nullptr); },
         "start_object() current container is an object, so members must be named"},
        {[&](JSONSerialization<0>& w) { w.start_array(nullptr, nullptr); },
         "start_array() current container is an object, so members must be named"},
        {[&](JSONSerialization<0>& w) { w.start_array("l", nullptr); w.start_object("o"); },
         "start_object(\"o\") current container is an array, so cannot have named members"},
        {[&](JSONSerialization<0>& w) { w.start_array("l", nullptr); w.start_array("o", nullptr); },
         "start_array(\"o\") current container is an array, so cannot have named members"},
        {[&](JSONSerialization<0>& w) { w.field("x", &v); w.start_object("x"); }, "member \"x\" already exists"},
        {[&](JSONSerialization<0>& w) { w.start_object("a"); w.end_object("b"); }, "JSON object has no key \"b\""},
        {[&](JSONSerialization<0>& w) { w.start_object("a"); w.end_object("a"); w.start_object("b"); w.end_object("a"); },
         "end_object(\"a\") does not match current object"},
        {[&](JSONSerialization<0>& w) { w.start_object("a"); w.end_array("a"); },
         "end_array(\"a\") current item is an object not an array"},
        {[&](JSONSerialization<0>& w) { w.start_array("a", nullptr); w.end_object("a"); },
         "end_object(\"a\") current item is an array not an object"},
        {[&](JSONSerialization<0>& w) { w.start_array("a", nullptr); w.end_array(nullptr); },
         "end_array() current container is an object, so members must be named"},
        {[&](JSONSerialization<0>& w) { w.start_array("a", nullptr); w.start_object(nullptr); w.end_object("x"); },
         "end_object(\"x\") current container is an array, so cannot have named members"},
        {[&](JSONSerialization<0>& w) { w.end_object("a"); },
         "end_object(\"a\") called without a matching start_object"},
    };
    for (const Case& c : cases) {
        JSONSerialization<0> writer(nullptr);
        EXPECT_EQ(c.text, failureText([&] { c.calls(writer); })) << c.text;
    }
}

JSONValue parsedDocument()
{
    JSONSerialization<0> writer(nullptr);
    uint32_t list[3] = {1, 2, 3};
    uint16_t wide = 300;
    std::string text = "hello";
    writer.field("wide", &wide);
    writer.field("text", &text);
    writer.uint32_array("v", list, 3);
    writer.start_array("regions", nullptr);
    writer.start_object(nullptr);
    writer.field("base", &wide);
    writer.end_object(nullptr);
    writer.end_array("regions");
    return writer.document();
}

TEST(JSONSerialization, ReaderAssignsAndChecksRanges)
{
    JSONSerialization<1> reader(nullptr, parsedDocument());
    uint16_t wide = 0;
    reader.field("wide", &wide);
    EXPECT_EQ(300, wide);
    uint8_t narrow = 7;
    EXPECT_EQ("Value 300 is too large for uint8", failureText([&] { reader.field("wide", &narrow); }));
    EXPECT_EQ(7, narrow);
    std::string text;
    reader.field("text", &text);
    EXPECT_EQ("hello", text);
    EXPECT_EQ("JSON object has no key \"gone\"", failureText([&] { reader.field("gone", &wide); }));
    EXPECT_EQ("tried to access value of type string as integer", failureText([&] { reader.field("text", &wide); }));

    uint64_t count = 0;
    reader.start_array("v", &count);
    EXPECT_EQ(3u, count);
    uint32_t element = 0;
    reader.uint32_element(&element);
    EXPECT_EQ(1u, element);
    reader.uint32_element(&element);
    EXPECT_EQ(2u, element);
    EXPECT_EQ("end_array(\"v\") called before all elements were consumed. 2items consumed but array has 3 elements",
              failureText([&] { reader.end_array("v"); }));
}

TEST(JSONSerialization, ReaderFillsAFixedRunAndRefusesOtherSizes)
{
    uint32_t run[3] = {0, 0, 0};
    JSONSerialization<1> reader(nullptr, parsedDocument());
    reader.uint32_array("v", run, 3);
    EXPECT_EQ(3u, run[2]);

    uint32_t longer[4] = {0, 0, 0, 0};
    JSONSerialization<1> again(nullptr, parsedDocument());
    EXPECT_EQ("JSON array index out of range (index 3 but array size 3)",
              failureText([&] { again.uint32_array("v", longer, 4); }));
    JSONSerialization<1> third(nullptr, parsedDocument());
    EXPECT_EQ("end_array(\"v\") called before all elements were consumed. 2items consumed but array has 3 elements",
              failureText([&] { third.uint32_array("v", longer, 2); }));
}

TEST(JSONSerialization, CheckerReportsDifferencesWithTheirPath)
{
    Messages messages;
    JSONSerialization<2> checker(&messages, parsedDocument());
    EXPECT_TRUE(checker.consistent());
    uint16_t wide = 300;
    checker.field("wide", &wide);
    EXPECT_TRUE(checker.consistent());
    uint32_t list[3] = {0, 2, 3};
    checker.uint32_array("v", list, 3);
    std::string text = "bye";
    checker.field("text", &text);
    checker.start_array("regions", nullptr);
    checker.start_object(nullptr);
    uint16_t base = 1;
    checker.field("base", &base);
    checker.end_object(nullptr);
    checker.end_array("regions");
    EXPECT_FALSE(checker.consistent());
    EXPECT_EQ((std::vector<std::string>{"v[0] is inconsistent: Expected 1, found 0",
                                        "text is inconsistent: Expected hello, found bye",
                                        "regions[0].base is inconsistent: Expected 300, found 1"}),
              messages.texts);
    // Nothing of the caller's was changed.
    EXPECT_EQ(0u, list[0]);
    EXPECT_EQ("bye", text);
}

TEST(JSONSerialization, CheckerPrintsValuesAsTheStreamDoes)
{
    JSONSerialization<0> writer(nullptr);
    bool flag = true;
    int8_t letter = 'A';
    double d = 0.5;
    writer.start_object("preconditions");
    writer.field("flag", &flag);
    writer.field("letter", &letter);
    writer.field("d", &d);
    writer.end_object("preconditions");

    Messages messages;
    JSONSerialization<2> checker(&messages, writer.document());
    bool otherFlag = false;
    int8_t otherLetter = 'B';
    double otherD = 1.25;
    checker.start_object("preconditions");
    checker.field("flag", &otherFlag);
    checker.field("letter", &otherLetter);
    checker.field("d", &otherD);
    checker.end_object("preconditions");
    EXPECT_EQ((std::vector<std::string>{"preconditions.flag is inconsistent: Expected 1, found 0",
                                        "preconditions.letter is inconsistent: Expected A, found B",
                                        "preconditions.d is inconsistent: Expected 0.5, found 1.25"}),
              messages.texts);
}

TEST(JSONSerialization, CheckerPrintsNumbersByTheCRulesUnderADecimalCommaLocale)
{
    hosttest::DecimalCommaLocale locale;
    if (locale.get() == nullptr)
        GTEST_SKIP() << "no decimal-comma locale: " << locale.reason();
    JSONSerialization<0> writer(nullptr);
    double d = 0.5;
    uint32_t count = 1234567;
    writer.field("d", &d);
    writer.field("count", &count);

    Messages messages;
    JSONSerialization<2> checker(&messages, writer.document());
    double otherD = 1234567.5;
    uint32_t otherCount = 7654321;
    checker.field("d", &otherD);
    checker.field("count", &otherCount);
    EXPECT_EQ((std::vector<std::string>{"d is inconsistent: Expected 0.5, found 1.23457e+06",
                                        "count is inconsistent: Expected 1234567, found 7654321"}),
              messages.texts);
}

TEST(JSONSerialization, VariantsAndCallbacks)
{
    JSONSerialization<0> writer(nullptr);
    JSONSerialization<1> reader(nullptr);
    JSONSerialization<2> checker(nullptr);
    EXPECT_TRUE(writer.isSaving());
    EXPECT_FALSE(reader.isSaving());
    EXPECT_TRUE(checker.isSaving());
    EXPECT_FALSE(writer.consistent());
    EXPECT_FALSE(checker.consistent()); // constructed without a document
    writer.message("nobody listens");

    Messages messages;
    JSONSerialization<1> talking(&messages);
    talking.message("hi");
    EXPECT_EQ(std::vector<std::string>{"hi"}, messages.texts);
}

} // namespace
