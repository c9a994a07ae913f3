// The disassembler functions of an instance, driven from a client instance.
#include "addon_test_component.h"

#include "nerio/addons/nerio_instance_disassembler.h"
#include "nerio/records/disassembly_line.h"

#include <gtest/gtest.h>

namespace nerio {
namespace r0main {
namespace {

using namespace addon_test;
using Container = NerioU64JsonWriter::Container;

// A decoder that makes one line per byte it got.
struct Decoder {
    NerioErrorCode disassemble(uint64_t address, const std::string& mode, const MemoryReadResult& memory,
                               uint64_t count, uint64_t maxAddr, std::vector<DisassemblyLine>& lines)
    {
        modes.push_back(mode);
        words = memory.data;
        counts.push_back(count);
        maxAddrs.push_back(maxAddr);
        for (uint64_t i = 0; i < count && i / 8 < memory.data.size(); ++i)
            lines.push_back({address + i, std::to_string((memory.data[i / 8] >> (8 * (i % 8))) & 0xFF), "byte"});
        lines.push_back({address + count, "", ""});
        return answer;
    }
    NerioErrorCode current(std::string& mode)
    {
        mode = "PV16";
        return E_ok;
    }
    NerioErrorCode opcode(const std::vector<uint64_t>& words, uint64_t, const std::string& mode,
                          const std::map<std::string, NerioValue>& context, DisassemblyLine&)
    {
        modes.push_back(mode);
        opcodes.push_back(words);
        contexts.push_back(context.size());
        return E_ok;
    }

    std::vector<std::string> modes;
    std::vector<uint64_t> words;
    std::vector<uint64_t> counts;
    std::vector<uint64_t> maxAddrs;
    std::vector<std::vector<uint64_t>> opcodes;
    std::vector<size_t> contexts;
    NerioErrorCode answer = E_ok;
};

class DisassemblerAddOnTest : public ::testing::Test {
protected:
    DisassemblerAddOnTest()
    {
        addOn.addDisassemblyMode("PV64", "Pravis 64-bit");
        addOn.addDisassemblyMode("PV16", "Pravis compact");
        addOn.disassemblyDelegate = DisassemblyDelegate::bind<Decoder, &Decoder::disassemble>(&decoder);
        addOn.opcodeDelegate = DisassembleOpcodeDelegate::bind<Decoder, &Decoder::opcode>(&decoder);
        for (uint64_t i = 0; i < 16; ++i)
            target.memory[0x100 + i] = static_cast<uint8_t>(0xA0 + i);
    }
    Answer disassemble(uint64_t address, uint64_t count, const char* mode, uint64_t spaceId = 0)
    {
        return callOn(tool, "disassembler_getDisassembly", target.id(), [&](Container& p) {
            p.addMember("spaceId", spaceId);
            p.addMember("address", address);
            p.addMember("count", count);
            if (mode != nullptr)
                p.addMember("mode", std::string(mode));
        });
    }
    Answer opcode(const std::string& mode)
    {
        return callOn(tool, "disassembler_disassembleOpcode", target.id(), [&](Container& p) {
            p.addMember("address", uint64_t(0x100));
            p.addMember("opcode", std::vector<uint64_t>{0xD503201F});
            p.addMember("mode", mode);
        });
    }

    NerioInProcessEnvironment env;
    TestComponent target{env};
    NerioInstanceDisassembler& addOn = target.instance.getAddOns().getDisassembler();
    Decoder decoder;
    NerioInstance tool{&env, "tool", 0};
};

TEST_F(DisassemblerAddOnTest, TheDelegateGetsCountBytesOfTheInstancesOwnMemory)
{
    env_test::MessageLog log(env);
    EXPECT_EQ(disassemble(0x100, 3, "PV64").result,
              "[{\"addr\":256,\"opcode\":\"160\",\"disass\":\"byte\"},{\"addr\":257,\"opcode\":\"161\",\"disass\":"
              "\"byte\"},{\"addr\":258,\"opcode\":\"162\",\"disass\":\"byte\"},{\"addr\":259,\"opcode\":\"\","
              "\"disass\":\"\"}]");
    EXPECT_EQ(decoder.words, std::vector<uint64_t>{0xA2A1A0});
    EXPECT_EQ(decoder.maxAddrs, std::vector<uint64_t>{kNone});
    ASSERT_EQ(target.memoryReads.size(), 1u);
    EXPECT_EQ(target.memoryReads[0].byteWidth, 1u);
    EXPECT_EQ(target.memoryReads[0].count, 3u);
    EXPECT_TRUE(target.memoryReads[0].attributes.empty());
    const std::vector<std::string> methods = log.methods();
    EXPECT_EQ(methods, (std::vector<std::string>{"disassembler_getDisassembly", "memory_read"}));
}

TEST_F(DisassemblerAddOnTest, ModesAreComparedExactly)
{
    EXPECT_EQ(callOn(tool, "disassembler_getModes", target.id()).result,
              "[{\"name\":\"PV64\",\"description\":\"Pravis 64-bit\"},"
              "{\"name\":\"PV16\",\"description\":\"Pravis compact\"}]");
    for (const char* mode : {"current", "Current ", "pv64", ""}) {
        const Answer answer = disassemble(0x100, 1, mode);
        EXPECT_EQ(answer.code, E_unknown_disassembly_mode) << mode;
        EXPECT_EQ(answer.message, "mode is not supported");
        EXPECT_EQ(opcode(mode).code, E_unknown_disassembly_mode) << mode;
    }
    EXPECT_TRUE(decoder.modes.empty());
    // Without a current-mode delegate "Current" reaches the decoder as it is.
    EXPECT_EQ(disassemble(0x100, 1, "Current").code, 0);
    EXPECT_EQ(opcode("Current").code, 0);
    addOn.currentModeDelegate = DisassemblyCurrentModeDelegate::bind<Decoder, &Decoder::current>(&decoder);
    EXPECT_EQ(disassemble(0x100, 1, "Current").code, 0);
    EXPECT_EQ(decoder.modes, (std::vector<std::string>{"Current", "Current", "PV16"}));
    EXPECT_EQ(callOn(tool, "disassembler_getCurrentMode", target.id()).result, "\"PV16\"");
}

TEST_F(DisassemblerAddOnTest, Failures)
{
    const Answer zero = disassemble(0x100, 0, nullptr);
    EXPECT_EQ(zero.code, E_data_size_error);
    EXPECT_EQ(zero.message, "Count must be non-zero");
    const Answer tooMany = disassemble(0x100, NerioInstanceDisassembler::kMaxCount + 1, "PV64");
    EXPECT_EQ(tooMany.code, E_data_size_error);
    EXPECT_EQ(tooMany.message, "Count is too large");
    EXPECT_EQ(disassemble(0x100, 1, nullptr).code, E_missing_mandatory_argument);
    EXPECT_TRUE(target.memoryReads.empty());

    const Answer noCurrent = callOn(tool, "disassembler_getCurrentMode", target.id());
    EXPECT_EQ(noCurrent.code, E_not_implemented);
    EXPECT_EQ(noCurrent.message, "Failed to get the current disassembly mode");

    decoder.answer = E_unsupported_mode;
    const Answer failed = disassemble(0x100, 1, "PV64");
    EXPECT_EQ(failed.code, E_unsupported_mode);
    EXPECT_EQ(failed.message, "Failed to get the disassembly");

    addOn.opcodeDelegate = DisassembleOpcodeDelegate();
    const Answer noOpcode = opcode("PV64");
    EXPECT_EQ(noOpcode.code, E_not_implemented);
    EXPECT_EQ(noOpcode.message, "Failed to get the current opcode disassembly");
}

TEST_F(DisassemblerAddOnTest, AFailedMemoryReadEndsTheHandlerOfARaisingInstance)
{
    // The component's instance raises: the read's error answers the request.
    const Answer answer = disassemble(0x100, 1, "PV64", 7);
    EXPECT_EQ(answer.code, E_unknown_memory_space_id);
    EXPECT_EQ(answer.message, "Unknown memory space id.");
    EXPECT_TRUE(decoder.modes.empty());
    // A quiet one hands the decoder what the response left: nothing.
    target.instance.setThrowOnError(false);
    EXPECT_EQ(disassemble(0x100, 1, "PV64", 7).code, 0);
    EXPECT_TRUE(decoder.words.empty());
}

TEST_F(DisassemblerAddOnTest, AnUntouchedLineIsAnsweredWithItsDefaults)
{
    EXPECT_EQ(opcode("PV64").result, "{\"addr\":0,\"opcode\":\"\",\"disass\":\"\"}");
    EXPECT_EQ(decoder.opcodes, std::vector<std::vector<uint64_t>>{{0xD503201F}});
    EXPECT_EQ(decoder.contexts, std::vector<size_t>{0});
}

TEST(DisassemblerWithoutModes, RefusesEveryNamedMode)
{
    NerioInProcessEnvironment env;
    NerioInstance target(&env, "component.bare", NerioInstance::kRaiseErrors);
    target.getAddOns().getDisassembler();
    NerioInstance tool(&env, "tool", 0);
    EXPECT_EQ(callOn(tool, "disassembler_getModes", target.instanceId()).result, "[]");
    EXPECT_EQ(callOn(tool, "disassembler_disassembleOpcode", target.instanceId(), [](Container& p) {
                  p.addMember("address", uint64_t(0));
                  p.addMember("opcode", std::vector<uint64_t>{1});
                  p.addMember("mode", std::string("PV64"));
              }).code,
              E_unknown_disassembly_mode);
}

} // namespace
} // namespace r0main
} // namespace nerio
