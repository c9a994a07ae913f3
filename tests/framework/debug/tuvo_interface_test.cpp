// The debug interface of hand-written components: register declaration by
// group, delegate routing, ids, fields, text and enumerated registers and
// the parameter table.
#include "framework/debug/tuvo_interface.h"

#include "framework/instance_info.h"
#include "framework/params.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Records every delegate call as "<who> <r|w> <tag>"; reads answer `value`.
struct Sink {
    Sink(std::vector<std::string>* log, const char* who) : log(log), who(who) {}
    int read(uint32_t tag, void* value, bool)
    {
        log->push_back(who + " r " + std::to_string(tag));
        std::memcpy(value, &this->value, sizeof this->value);
        return 0;
    }
    int write(uint32_t tag, const void* value, bool)
    {
        std::memcpy(&written, value, sizeof written);
        log->push_back(who + " w " + std::to_string(tag));
        return 0;
    }
    std::vector<std::string>* log;
    std::string who;
    uint32_t value = 0;
    uint32_t written = 0;
};

class Debug : public zv::TUVOInterface {
public:
    Debug() : zv::TUVOInterface("top.dev", nullptr) {}
};

// A debug class overriding the default targets.
class OwnDefaults : public zv::TUVOInterface {
public:
    OwnDefaults() : zv::TUVOInterface("top.dev", nullptr) {}
    int readRegister(uint32_t tag, void* value, bool) override
    {
        const uint32_t v = tag + 100;
        std::memcpy(value, &v, 4);
        return 0;
    }
    int writeRegister(uint32_t tag, const void* value, bool) override
    {
        lastTag = tag;
        std::memcpy(&lastValue, value, 4);
        return 0;
    }
    uint32_t lastTag = 0;
    uint32_t lastValue = 0;
};

typedef zv::TUVOInterface TI;

uint32_t readValue(eslapi::TUVO& debug, uint32_t id)
{
    eslapi::TUVORegisterValue_t v;
    std::memset(&v, 0, sizeof v);
    v.regNumber = id;
    uint32_t done = 0;
    EXPECT_EQ(eslapi::TUVO_STATUS_OK, debug.TUVORegRead(1, &v, &done, 1));
    uint32_t value = 0;
    std::memcpy(&value, v.bytes, 4);
    return value;
}

eslapi::TUVOReturn_t writeValue(eslapi::TUVO& debug, uint32_t id, uint32_t value)
{
    eslapi::TUVORegisterValue_t v;
    std::memset(&v, 0, sizeof v);
    v.regNumber = id;
    std::memcpy(v.bytes, &value, 4);
    uint32_t done = 0;
    return debug.TUVORegWrite(1, &v, &done, 1);
}

eslapi::TUVORegisterInfo_t info(eslapi::TUVO& debug, uint32_t id)
{
    std::vector<eslapi::TUVORegisterInfo_t> all(32);
    uint32_t count = 0;
    EXPECT_EQ(eslapi::TUVO_STATUS_OK, debug.TUVORegGetMap(0xFFFFFFFF, 0, 32, &count, all.data()));
    for (uint32_t i = 0; i < count; ++i)
        if (all[i].regNumber == id)
            return all[i];
    ADD_FAILURE() << "no register " << id;
    return eslapi::TUVORegisterInfo_t();
}

TEST(TUVOInterface, AGroupWithoutAWriteDelegateKeepsTheOneInForce)
{
    std::vector<std::string> log;
    Sink r1(&log, "R1"), w1(&log, "W1"), r2(&log, "R2");
    Debug d;
    d.beginRegisterGroup("First", TI::readDelegate<Sink, &Sink::read>(&r1), TI::writeDelegate<Sink, &Sink::write>(&w1),
                         0);
    const uint32_t a = d.addRegister("A", 0x10, 32, "first", 0, 0, 0, -1);
    d.beginRegisterGroup(std::string("Second"), TI::readDelegate<Sink, &Sink::read>(&r2), TI::WriteDelegate(), 1);
    const uint32_t b = d.addRegister(std::string("B"), 0x20, 32, std::string("second"), 0, 0, 0, -1);
    r1.value = 7;
    r2.value = 9;
    EXPECT_EQ(7u, readValue(d, a));
    EXPECT_EQ(9u, readValue(d, b));
    EXPECT_EQ(eslapi::TUVO_STATUS_OK, writeValue(d, b, 0x55));
    EXPECT_EQ(0x55u, w1.written);
    EXPECT_EQ((std::vector<std::string>{"R1 r 16", "R2 r 32", "R2 r 32", "W1 w 32"}), log)
        << "a write reads the value first, then writes through the kept W1";
    EXPECT_EQ("Second", d.getRegisterEntries()[b]->group);

    eslapi::TUVORegisterGroup_t groups[2];
    uint32_t count = 0;
    ASSERT_EQ(eslapi::TUVO_STATUS_OK, d.TUVORegGetGroups(0, 2, &count, groups));
    ASSERT_EQ(2u, count);
    EXPECT_STREQ("First", groups[0].name);
    EXPECT_STREQ("Second", groups[1].name);
}

TEST(TUVOInterface, RegistersBeforeAnyGroupUseTheDebugClassOperations)
{
    Debug plain;
    const uint32_t id = plain.addRegister("X", 5, 32, "x", 0, 0, 0, -1);
    EXPECT_EQ("", plain.getRegisterEntries()[id]->group);
    // The base class answers 0 and leaves the value alone: the read gives
    // the zeroed buffer, the write changes nothing.
    EXPECT_EQ(0u, readValue(plain, id));
    EXPECT_EQ(eslapi::TUVO_STATUS_OK, writeValue(plain, id, 3));

    OwnDefaults own;
    const uint32_t own1 = own.addRegister("Y", 5, 32, "y", 0, 0, 0, -1);
    EXPECT_EQ(105u, readValue(own, own1));
    writeValue(own, own1, 0xAB);
    EXPECT_EQ(5u, own.lastTag);
    EXPECT_EQ(0xABu, own.lastValue);
}

TEST(TUVOInterface, IdsCountFieldsAndFieldsBelongToTheLastRegister)
{
    std::vector<std::string> log;
    Sink s(&log, "S");
    Debug d;
    d.beginRegisterGroup("G", TI::readDelegate<Sink, &Sink::read>(&s), TI::writeDelegate<Sink, &Sink::write>(&s), 0);
    EXPECT_EQ(0u, d.addRegister("R0", 0, 32, "", 0, 0, 0, -1));
    EXPECT_EQ(1u, d.addRegister("R1", 4, 32, "", 0, 0, 0, -1));
    EXPECT_TRUE(d.addRegisterField(std::string("F"), 4, 4, std::string("field"), 0, 0));
    EXPECT_EQ(3u, d.addRegister("R3", 8, 32, "", 0, 0, 0, -1));
    d.addEnumRegisterField("E", 0, 1, "enum field", "off,on", 0);

    const auto& entries = d.getRegisterEntries();
    ASSERT_EQ(5u, entries.size());
    EXPECT_EQ(2u, entries[2]->id);
    EXPECT_EQ(4u, entries[2]->tag) << "the field copies the second register's tag";
    EXPECT_EQ(8u, entries[4]->tag);
    EXPECT_EQ("F", d.getRegisterName(2));
    EXPECT_EQ("", d.getRegisterName(5));

    EXPECT_EQ(1u, info(d, 1).isCompound);
    EXPECT_EQ(1u, info(d, 1).childCount);
    EXPECT_EQ(0u, info(d, 0).isCompound);
    EXPECT_EQ(1u, info(d, 3).childCount);

    uint32_t members[4];
    uint32_t count = 0;
    ASSERT_EQ(eslapi::TUVO_STATUS_OK, d.TUVORegGetCompound(1, 0, 4, &count, members));
    ASSERT_EQ(1u, count);
    EXPECT_EQ(2u, members[0]);

    // The field reads its bits through the parent's delegate.
    s.value = 0xA5;
    log.clear();
    EXPECT_EQ(0xAu, readValue(d, 2));
    EXPECT_EQ((std::vector<std::string>{"S r 4"}), log);
}

TEST(TUVOInterface, AFieldWithoutARegisterIsRefused)
{
    Debug d;
    testing::internal::CaptureStdout();
    EXPECT_FALSE(d.addRegisterField(std::string("F"), 0, 1, std::string(""), 0, 0));
    std::fflush(stdout);
    EXPECT_NE(std::string::npos, testing::internal::GetCapturedStdout().find("references no existing compound"));
}

struct TextSink {
    int read(uint32_t tag, void* value, bool)
    {
        std::strcpy(static_cast<char*>(value), "eth0");
        lastTag = tag;
        return answer;
    }
    int write(uint32_t, const void* value, bool)
    {
        written = static_cast<const char*>(value);
        return 0;
    }
    uint32_t lastTag = 0;
    int answer = 0;
    std::string written;
};

TEST(TUVOInterface, AStringRegisterReadsTheDelegatesText)
{
    TextSink sink;
    Debug d;
    d.beginRegisterGroup("Net", TI::readDelegate<TextSink, &TextSink::read>(&sink),
                         TI::writeDelegate<TextSink, &TextSink::write>(&sink), 0);
    const uint32_t id = d.addStringRegister("ifname", 3, 8, "interface", 0, 0);
    EXPECT_EQ(6u, info(d, id).type);
    EXPECT_EQ(-1, info(d, id).dwarfIndex);

    std::string text;
    sink.answer = 5;
    EXPECT_EQ(5u, d.RegisterReadString(id, text, false));
    EXPECT_EQ("eth0", text);
    EXPECT_EQ(3u, sink.lastTag);

    sink.answer = 0;
    eslapi::TUVORegisterValue_t v;
    std::memset(&v, 0, sizeof v);
    v.regNumber = id;
    uint32_t done = 0;
    ASSERT_EQ(eslapi::TUVO_STATUS_OK, d.TUVORegRead(1, &v, &done, 0));
    EXPECT_STREQ("eth0", reinterpret_cast<const char*>(v.bytes));

    std::memset(v.bytes, 0, sizeof v.bytes);
    std::memcpy(v.bytes, "tap1", 4);
    ASSERT_EQ(eslapi::TUVO_STATUS_OK, d.TUVORegWrite(1, &v, &done, 0));
    EXPECT_EQ("tap1", sink.written);
}

TEST(TUVOInterface, EnumerationAndFloatRegisters)
{
    struct Case {
        const char* list;
        std::vector<std::string> names;
    } cases[] = {
        {"off,on", {"off", "on"}},
        {"a,,b", {"a", "", "b"}},
        {"a,", {"a", ""}},
        {"", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.list);
        EXPECT_EQ(c.names, TI::splitNames(c.list));
        Debug d;
        d.beginRegisterGroup("G", TI::ReadDelegate(), TI::WriteDelegate(), 0);
        const uint32_t id = d.addEnumRegister("MODE", 0, 2, "mode", c.list, 0, 0, -1);
        const eslapi::TUVORegisterInfo_t r = info(d, id);
        EXPECT_EQ(5u, r.type);
        ASSERT_EQ(c.names.size(), r.typeTableCount);
        for (size_t i = 0; i < c.names.size(); ++i)
            EXPECT_EQ(c.names[i], r.typeTable[i]);
    }
    Debug d;
    d.beginRegisterGroup("G", TI::ReadDelegate(), TI::WriteDelegate(), 0);
    const uint32_t f = d.addFloatRegister("RATE", 0, 64, "rate", 1, 0);
    EXPECT_EQ(4u, info(d, f).type);
    EXPECT_STREQ("%g", info(d, f).typeText);
    EXPECT_EQ(1u, info(d, f).access);
}

TEST(TUVOInterface, TheParameterTableShowsConstructionValues)
{
    eslapi::TUVOParameterInfo_t params[2]{};
    params[0].id = 0;
    std::strcpy(params[0].name, "speed");
    params[0].dataType = eslapi::TUVO_PARAM_INT;
    params[0].defaultValue = 3;
    params[1].id = 1;
    std::strcpy(params[1].name, "label");
    params[1].dataType = eslapi::TUVO_PARAM_STRING;
    std::strcpy(params[1].defaultText, "none");
    ke::InstanceInfo entry;
    entry.parameterCount = 2;
    entry.parameters = params;
    ke::Params values;
    values["speed"] = "12";

    Debug d;
    d.attachParameterTable(entry, values);
    d.attachParameterTable(entry, values); // once only

    eslapi::TUVOParameterInfo_t shown[4];
    uint32_t count = 0;
    ASSERT_EQ(eslapi::TUVO_STATUS_OK, d.TUVOGetParameters(0, 4, &count, shown));
    EXPECT_EQ(2u, count);
    eslapi::TUVOParameterValue_t v[2];
    std::memset(v, 0, sizeof v);
    v[0].id = 0;
    v[0].dataType = eslapi::TUVO_PARAM_INT;
    v[1].id = 1;
    v[1].dataType = eslapi::TUVO_PARAM_STRING;
    ASSERT_EQ(eslapi::TUVO_STATUS_OK, d.TUVOGetParameterValues(2, &count, v));
    EXPECT_EQ(12, v[0].integerValue);
    EXPECT_STREQ("none", v[1].stringValue);
}

} // namespace
