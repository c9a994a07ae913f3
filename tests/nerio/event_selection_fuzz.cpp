// Random and mutated event specs through the parser and the resolution,
// against a fixed list of sources and through a registered instance. Only
// Nerio exceptions may come out; whatever resolves names existing sources
// and fields.
#include "nerio/environment/nerio_in_process_environment.h"
#include "nerio/events/event_source_entry.h"
#include "nerio/events/nerio_event_emitter.h"
#include "nerio/events/nerio_instance_event.h"
#include "nerio/instance/event_selection.h"
#include "nerio/instance/nerio_instance.h"
#include "nerio/instance/nerio_instance_add_ons.h"
#include "nerio/records/event_source_info.h"
#include "nerio/records/event_stream_info.h"
#include "nerio/support/nerio_error_exception.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <random>
#include <string>
#include <vector>

using namespace nerio::r0main;

namespace {

int iterations()
{
    const char* text = std::getenv("VELMORA_FUZZ_ITERATIONS");
    const int value = text ? std::atoi(text) : 0;
    return value > 0 ? value : 4000;
}

class Generator {
public:
    explicit Generator(uint32_t seed) : random(seed) {}

    uint32_t below(uint32_t n) { return std::uniform_int_distribution<uint32_t>(0, n - 1)(random); }
    bool chance(uint32_t n) { return below(n) == 0; }

    std::string pick(const std::vector<std::string>& from) { return from[below(static_cast<uint32_t>(from.size()))]; }

    std::string pattern()
    {
        static const std::vector<std::string> pieces = {
            "*", "?", "INST", "CORE", "component", ".", "cpu0", "cpu?", "[a-c]", "[!x]", "[", "]", "\\", "~",
            "help", "NERIO_*", "SEMI*", "*.*", "", "(", ")", "+", "=", ":", "[]]", "\\*", "**"};
        std::string text;
        const uint32_t n = below(5);
        for (uint32_t i = 0; i < n; ++i)
            text += pick(pieces);
        return text;
    }

    std::string value()
    {
        static const std::vector<std::string> values = {
            "1", "true", "false", "0x10", "'text'", "\"x\"", "{", "[1,2]", "{a:1}", "null", "-5", "1e3", "", "[", "'",
            "18446744073709551615", "{\"__NerioU64H\":1,\"__Nerio64L\":2}"};
        return pick(values);
    }

    std::string part()
    {
        static const std::vector<std::string> options = {
            "eventStream_create_counter", "eventStream_create_startVal", "eventStream_create_syncEc",
            "eventStream_create_counterMode_overflowReload", "bufferSize", "x", ""};
        if (chance(3))
            return pick(options) + "=" + value();
        return (chance(4) ? "~" : "") + pattern();
    }

    std::string item()
    {
        std::string text = (chance(5) ? "~" : "") + pattern();
        if (chance(2)) {
            text += "(";
            const uint32_t n = below(4);
            for (uint32_t i = 0; i < n; ++i)
                text += (i ? "+" : "") + part();
            if (!chance(6))
                text += ")";
        }
        return text;
    }

    std::string spec()
    {
        if (chance(20))
            return "help";
        if (chance(30)) {
            // A hostile pattern for the matcher.
            std::string text;
            for (uint32_t i = 0; i < 40; ++i)
                text += "*a";
            return text + "b";
        }
        std::string text;
        const uint32_t n = below(4) + 1;
        for (uint32_t i = 0; i < n; ++i)
            text += (i ? ":" : "") + item();
        return mutate(text);
    }

    std::string mutate(std::string text)
    {
        if (!chance(4) || text.empty())
            return text;
        const uint32_t n = below(3) + 1;
        for (uint32_t i = 0; i < n && !text.empty(); ++i) {
            const size_t at = below(static_cast<uint32_t>(text.size()));
            switch (below(3)) {
            case 0:
                text[at] = static_cast<char>(below(256));
                break;
            case 1:
                text.erase(at, 1);
                break;
            default:
                text.insert(at, 1, "()+:~=*"[below(7)]);
                break;
            }
        }
        return text;
    }

private:
    std::mt19937 random;
};

EventSourceInfo makeSource(uint64_t instId, const std::string& instName, const std::string& name,
                           const std::vector<std::string>& fields)
{
    EventSourceInfo source;
    source.name = name;
    source.evSrcId = instId * 10 + fields.size();
    source.instanceInfo.instId = instId;
    source.instanceInfo.instName = instName;
    for (const std::string& field : fields)
        source.addField(field, "uint", 8, field);
    return source;
}

// Every resolved stream names a source of the list, and its fields are
// fields of that source.
void checkResolved(const std::vector<EventStreamInfo>& streams, const std::vector<EventSourceInfo>& sources)
{
    for (const EventStreamInfo& stream : streams) {
        const EventSourceInfo* found = nullptr;
        for (const EventSourceInfo& source : sources) {
            if (source.instanceInfo.instId == stream.sInstId && source.name == stream.evSrcName)
                found = &source;
        }
        ASSERT_NE(found, nullptr) << stream.evSrcName;
        if (!stream.hasFields)
            continue;
        for (const std::string& field : stream.fields)
            ASSERT_NE(found->findField(field), nullptr) << field;
    }
}

TEST(EventSpecFuzz, ParserAndResolutionOnlyRaiseNerioErrors)
{
    const std::vector<EventSourceInfo> sources = {
        makeSource(3, "component.cpu0", "INST", {"PC", "DISASS", "CORE"}),
        makeSource(3, "component.cpu0", "CORE_STORES", {"ADDR", "DATA"}),
        makeSource(4, "component.cpu1", "INST", {"PC"}),
        makeSource(4, "component.cpu1", "SEMIHOSTING", {}),
        makeSource(0, "framework.GlobalInstance", "NERIO_SHUTDOWN_LEAVE", {}),
    };
    Generator generate(0x5eed);
    const int n = iterations();
    int resolved = 0;
    for (int i = 0; i < n; ++i) {
        const std::string spec = generate.spec();
        const uint64_t selected = generate.below(5);
        try {
            std::vector<EventStreamInfo> records = parseEventSpecItems(spec, selected);
            expandEventSpecRecords(records, sources, selected);
            checkResolved(records, sources);
            ++resolved;
        } catch (const NerioErrorException&) {
            // A refusal with a code and a text is the expected failure.
        }
    }
    EXPECT_GT(resolved, 0);
}

TEST(EventSpecFuzz, InstancesResolveSpecsAgainstTheWholeSystem)
{
    NerioInProcessEnvironment env;
    NerioInstance cpu(&env, "component.cpu0", NerioInstance::kRaiseErrors);
    NerioInstance tool(&env, "tool", NerioInstance::kRaiseErrors);
    NerioEventEmitter emitter;
    EventSourceEntry& entry = cpu.getAddOns().getEvent().addEventSource("INST", false);
    entry.info.addField("PC", "uint", 8, "pc");
    entry.creator = emitter.getCreator();

    Generator generate(0xC0DE);
    const int n = iterations() / 10 + 1;
    for (int i = 0; i < n; ++i) {
        const std::string spec = generate.spec();
        try {
            tool.resolveEventSpec(spec, generate.below(3));
        } catch (const NerioErrorException&) {
        }
    }
    EXPECT_TRUE(emitter.empty());
}

} // namespace
