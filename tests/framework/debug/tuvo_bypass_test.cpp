// The bypass command channel of the debug object.
#include "framework/debug/tuvo_base.h"

#include "debug_test_support.h"
#include "framework/debug/tuvo_protocol.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using debugtest::Adaptor;
using debugtest::Engine;

struct Component {
    std::vector<std::string> loaded;
    std::string value;
    eslapi::TUVOReturn_t answer = 0;

    void load(const std::string& file) { loaded.push_back(file); }
    eslapi::TUVOReturn_t property(const std::string& name, std::string& out)
    {
        out = name == "size" ? value : "";
        return answer;
    }
};

class Bypass : public ::testing::Test {
protected:
    Bypass() : debug(&engine)
    {
        side.LoadApplicationFile.bind<&Component::load>(&component);
        side.GetProperty.bind<&Component::property>(&component);
        debug.tuvoProtocol.connect(side);
        debug.addRegisters({"R0", "R1", "R2"});
    }

    eslapi::TUVOReturn_t send(const char* command, uint32_t responseLength)
    {
        return send(command, static_cast<uint32_t>(std::strlen(command)) + 1, responseLength);
    }
    eslapi::TUVOReturn_t send(const char* command, uint32_t length, uint32_t responseLength)
    {
        response.assign(64, '#');
        return debug.TUVOXfaceBypass(length, command, responseLength, response.data());
    }

    Engine engine;
    Adaptor debug;
    Component component;
    ke::TUVOProtocol side;
    std::vector<char> response;
};

TEST_F(Bypass, ProfiledRegistersNeedRoomForEveryRegister)
{
    EXPECT_EQ(send("GetProfiledRegs", 15, 64), 2u); // the length must exceed the keyword
    EXPECT_EQ(send("GetProfiledRegs", 16, 15), 9u);
    EXPECT_EQ(send("GetProfiledRegs", 16, 16), 0u);
    EXPECT_EQ(std::vector<char>(response.begin(), response.begin() + 5), (std::vector<char>{0, 0, 0, 0, '#'}));
    EXPECT_EQ(debug.TUVOXfaceBypass(16, "GetProfiledRegs", 16, nullptr), 3u);
    EXPECT_EQ(send("Unknown", 64), 2u);
}

TEST_F(Bypass, LoadAppTakesTheRestAsFileName)
{
    // Handed to the simulation thread when it takes runnables, unless the
    // length leaves no room behind the keyword.
    engine.proxying = true;
    EXPECT_EQ(send("LoadApp:", 8, 64), 2u);
    EXPECT_EQ(engine.runnables, 0);
    engine.proxying = false;
    EXPECT_EQ(send("LoadApp:", 9, 64), 0u);
    EXPECT_EQ(engine.runnables, 0);
    engine.proxying = true;
    EXPECT_EQ(send("LoadApp:a.elf", 13, 64), 0u);
    EXPECT_GE(engine.runnables, 1);
    EXPECT_EQ(component.loaded, (std::vector<std::string>{"", "a.elf"}));
}

TEST_F(Bypass, CommandsAreReadOnlyUpToTheirLength)
{
    EXPECT_EQ(send("GetProfiledRegs", 10, 64), 3u);
    EXPECT_EQ(debug.TUVOXfaceBypass(0, "GetProfiledRegs", 64, response.data()), 3u);
    EXPECT_EQ(debug.TUVOXfaceBypass(16, nullptr, 64, response.data()), 3u);
    // An unterminated command is not read past its length and its 0.
    const char unterminated[4] = {'L', 'o', 'a', 'd'};
    EXPECT_EQ(debug.TUVOXfaceBypass(3, unterminated, 64, response.data()), 3u);
}

TEST_F(Bypass, PropertiesFitOrAreCut)
{
    component.value = "12345";
    EXPECT_EQ(send("GetProperty:size", 6), 0u);
    EXPECT_STREQ(response.data(), "12345");
    EXPECT_EQ(send("GetProperty:size", 5), 9u);
    EXPECT_STREQ(response.data(), "1234");
    EXPECT_EQ(response[5], '#');
    component.answer = 6;
    EXPECT_EQ(send("GetProperty:size", 6), 6u); // the component's own answer when it fits
    EXPECT_EQ(debug.TUVOXfaceBypass(17, "GetProperty:size", 6, nullptr), 3u);
    debug.tuvoProtocol.disconnect(side);
    EXPECT_EQ(send("GetProperty:size", 6), 1u);
}

TEST_F(Bypass, DwarfIndexByRegisterId)
{
    EXPECT_EQ(send("GetDWARFIndexForRegNumber:0x11", 8), 0u);
    EXPECT_EQ(std::vector<char>(response.begin(), response.begin() + 6), (std::vector<char>{101, 0, 0, 0, 0, '#'}));
    EXPECT_EQ(send("GetDWARFIndexForRegNumber:0x10", 8), 0u);
    EXPECT_EQ(response[0], 100);
    EXPECT_EQ(send("GetDWARFIndexForRegNumber:020", 8), 0u); // octal 16
    EXPECT_EQ(response[0], 100);
    EXPECT_EQ(send("GetDWARFIndexForRegNumber:  18", 8), 0u);
    EXPECT_EQ(response[0], 102);
    EXPECT_EQ(send("GetDWARFIndexForRegNumber:5", 8), 5u);
    EXPECT_EQ(send("GetDWARFIndexForRegNumber:16", 4), 9u);
}

TEST_F(Bypass, SystemProperties)
{
    engine.properties["clock"] = "100MHz";
    engine.properties[ke::TUVOBase::lengthPrefixedSystemProperty] = std::string("a\0b", 3);
    EXPECT_EQ(send("getSystemProperty:clock", 64), 0u);
    EXPECT_STREQ(response.data(), "100MHz");
    EXPECT_EQ(send("getSystemProperty:empty", 64), 0u);
    EXPECT_STREQ(response.data(), "");
    EXPECT_EQ(send("getSystemProperty:clock", 4), 9u);
    EXPECT_STREQ(response.data(), "100");

    const std::string prefixed = std::string("getSystemProperty:") + ke::TUVOBase::lengthPrefixedSystemProperty;
    EXPECT_EQ(send(prefixed.c_str(), 8), 0u);
    EXPECT_EQ(std::string(response.data(), 8), std::string("   3a\0b#", 8));
    EXPECT_EQ(send(prefixed.c_str(), 7), 9u); // only the prefix
    EXPECT_EQ(std::string(response.data(), 6), std::string("   3\0#", 6));
    EXPECT_EQ(send(prefixed.c_str(), 4), 9u);
    EXPECT_EQ(response[0], '#');

    // Five digits do not fit the prefix: nothing is written.
    engine.properties[ke::TUVOBase::lengthPrefixedSystemProperty] = std::string(10000, 'v');
    std::vector<char> big(20000, '#');
    EXPECT_EQ(debug.TUVOXfaceBypass(static_cast<uint32_t>(prefixed.size()) + 1, prefixed.c_str(), 20000, big.data()),
              9u);
    EXPECT_EQ(big[0], '#');
    EXPECT_EQ(debug.TUVOXfaceBypass(static_cast<uint32_t>(prefixed.size()) + 1, prefixed.c_str(), 6, big.data()), 9u);
    EXPECT_EQ(big[0], '#');

    Adaptor alone;
    char reply[8];
    EXPECT_EQ(alone.TUVOXfaceBypass(24, "getSystemProperty:clock", 8, reply), 1u);
}

} // namespace
