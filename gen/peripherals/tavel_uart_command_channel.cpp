#include "gen/peripherals/tavel_uart_command_channel.h"

#include "gen/peripherals/tavel_uart_pattern.h"
#include "host/parse_integer.h"
#include "nerio/codec/nerio_value.h"
#include "nerio/instance/nerio_call_adapter.h"
#include "nerio/instance/nerio_instance.h"
#include "nerio/instance/nerio_total_instruction_count.h"
#include "nerio/records/instance_info.h"
#include "nerio/records/resource_group_info.h"
#include "nerio/records/resource_info.h"
#include "nerio/records/resource_read_result.h"
#include "nerio/support/nerio_error_code.h"

#include <sys/time.h>

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <vector>

namespace IoT_Velmora_NMS {

using namespace nerio::r0main;

namespace {

const char* const helpLines[] = {
    "Available DC4 commands: (\\024 is the DC4 character)\n",
    "time:TAG\\024    Benchmark utility: Print wall-clock (host) time, instructions and MIPS since the last time "
    "command was executed.\n",
    "halt:TAG\\024    Halt simulation. (Can be used to have breakpoints in shell-scripts. (Will terminate the "
    "simulation if no debugger is attached!))\n",
    "print:TAG\\024   Print TAG. Useful to mark spots in the log, to monitor progress in the log or to transport "
    "specific in-simulation information to the outside world without needing to capture all model output.\n",
    "dumpregs:[PATTERN][:[d][i]]\\024    Dump all register values which match PATTERN. PATTERN does a substring "
    "search and wildcard match (supporting ? and *) on INSTANCE_PATH/COMPONENT:RES:RESOURCE_NAME (use =PATTERN to "
    "prevent the substring search). Appending :d switches the format from hex to dec. Appending :i additionally "
    "prints incremental values and rates. Format: ABSOLUTE_VALUE (AVG_RATE_SINCE_START) (+INCREMENT, "
    "RATE_FOR_INCREMENT). Useful for counters.\n",
    "listinsts:[PATTERN]\\024   List all instances in the system (matching PATTERN on the whole line if "
    "specified).\n",
    "output:MODE\\024 Print output of DC4 commands via INFO messages (1), to stdout (2), to stderr (4), to the "
    "serial terminal (8), or any combination of these. Default 9.\n",
    "print:STR\\024   Print string STR. A newline is automatically appended.\n",
    "help\\024        Print this help message.\n",
    "(TAG is just a user-defined string which helps to match the INFO log entries to the corresponding time/halt "
    "command. It has no other semantics.)\n",
    "(All unknown commands are silently ignored.)\n\n",
    "Example: Benchmark uncompressing Linux kernel sources:\n",
    "echo -e \"time:start\\024\"; tar xf linux-4.9.tar.xz; echo -e \"time:tar_xf\\024\"\n",
    "Example: Breakpoint in shell-script: (if no debugger is attached this will terminate the simulation)\n",
    "echo -e \"halt:boot_complete\\024\"\n",
    "Example: Print all increments of all instruction count registers and their rate:\n",
    "echo -e \"dumpregs:icount:di\\024\"\n",
    "Example: Print all registers of all PVBusBridge components and their increments/rates since the last "
    "dumpregs:\n",
    "echo -e \"dumpregs:PVBusBridge:di\\024\"\n",
};

std::string componentNameOf(const std::map<std::string, NerioValue>& properties)
{
    const auto found = properties.find("componentName");
    return found == properties.end() ? std::string("?") : found->second.toString();
}

bool executesSoftware(const std::map<std::string, NerioValue>& properties)
{
    const auto found = properties.find("executesSoftware");
    return found != properties.end() && found->second.toBool(false);
}

// The instance list; empty without a Nerio instance or when the registry
// does not answer.
std::vector<InstanceInfo> listInstances(NerioInstance* nerio)
{
    std::vector<InstanceInfo> instances;
    if (nerio != nullptr && nerio->quietCallAdapter().instanceRegistry_getList(instances, std::string(), false) != E_ok)
        instances.clear();
    return instances;
}

} // namespace

const TavelUartCommandChannel::Command TavelUartCommandChannel::commands_[] = {
    {"time:", false, &TavelUartCommandChannel::timeCommand},
    {"halt:", false, &TavelUartCommandChannel::haltCommand},
    {"help", true, &TavelUartCommandChannel::helpCommand},
    {"listinsts:", false, &TavelUartCommandChannel::listCommand},
    {"output:", false, &TavelUartCommandChannel::outputCommand},
    {"print:", false, &TavelUartCommandChannel::printCommand},
    {"dumpregs:", false, &TavelUartCommandChannel::dumpCommand},
};

double TavelUartCommandChannel::systemWallClock()
{
    timeval now;
    gettimeofday(&now, nullptr);
    return static_cast<double>(static_cast<uint64_t>(now.tv_sec) * 1000000u + static_cast<uint64_t>(now.tv_usec)) /
           1e6;
}

TavelUartCommandChannel::TavelUartCommandChannel(Host& host, WallClock clock) : host_(host), clock_(clock) {}

void TavelUartCommandChannel::reset()
{
    startTime_ = clock_();
    lastTime_ = startTime_;
    lastInstructionCount_ = 0;
    increments_.clear();
}

void TavelUartCommandChannel::printOutput(const std::string& text)
{
    if (outputMode_ & OutputInfo)
        host_.commandInfo(text);
    if (outputMode_ & OutputStdout) {
        std::fwrite(text.data(), 1, text.size(), stdout);
        std::fflush(stdout);
    }
    if (outputMode_ & OutputStderr)
        std::fwrite(text.data(), 1, text.size(), stderr);
    if (outputMode_ & OutputSerial) {
        for (char c : text) {
            if (c == '\n')
                host_.commandTransmit('\r');
            host_.commandTransmit(static_cast<uint8_t>(c));
        }
    }
}

void TavelUartCommandChannel::printf(const char* format, ...)
{
    char small[256];
    va_list args;
    va_start(args, format);
    va_list again;
    va_copy(again, args);
    const int length = std::vsnprintf(small, sizeof small, format, args);
    va_end(args);
    if (length < 0) {
        va_end(again);
        return;
    }
    if (static_cast<size_t>(length) < sizeof small) {
        va_end(again);
        printOutput(std::string(small, static_cast<size_t>(length)));
        return;
    }
    std::string text(static_cast<size_t>(length) + 1, '\0');
    std::vsnprintf(&text[0], text.size(), format, again);
    va_end(again);
    text.resize(static_cast<size_t>(length));
    printOutput(text);
}

void TavelUartCommandChannel::executeCommand(const std::string& line)
{
    printOutput("\n");
    for (const Command& command : commands_) {
        const size_t length = std::strlen(command.prefix);
        const bool matches = command.exact ? line == command.prefix : line.compare(0, length, command.prefix) == 0;
        if (matches) {
            (this->*command.run)(line, line.substr(length));
            return;
        }
    }
}

void TavelUartCommandChannel::timeCommand(const std::string& line, const std::string&)
{
    const double now = clock_();
    const double elapsed = now - lastTime_;
    lastTime_ = now;
    uint32_t counters = 0;
    uint64_t total = 0;
    if (NerioInstance* nerio = host_.commandNerioInstance())
        total = getTotalInstructionCount(*nerio, &counters);
    const uint64_t instructions = total - lastInstructionCount_;
    lastInstructionCount_ = total;
    const double mips = static_cast<double>(instructions) / elapsed / 1000000.0;
    printf("%s: elapsed time %.6f s (%.1f min, instrs=%10llu, MIPS=%6.3f, numCores=%u)\n", line.c_str(), elapsed,
           elapsed / 60.0, static_cast<unsigned long long>(instructions), mips, counters);
}

void TavelUartCommandChannel::haltCommand(const std::string& line, const std::string&)
{
    printf("%s:\tsimulation halted\n", line.c_str());
    host_.commandStop();
}

void TavelUartCommandChannel::helpCommand(const std::string&, const std::string&)
{
    for (const char* text : helpLines)
        printOutput(text);
}

void TavelUartCommandChannel::listCommand(const std::string&, const std::string& pattern)
{
    NerioInstance* nerio = host_.commandNerioInstance();
    unsigned listed = 0;
    for (const InstanceInfo& instance : listInstances(nerio)) {
        std::map<std::string, NerioValue> properties;
        if (nerio->quietCallAdapter().instance_getProperties(instance.instId, properties) != E_ok)
            properties.clear();
        char head[64];
        std::snprintf(head, sizeof head, "inst %3d %s ", static_cast<int32_t>(instance.instId),
                      executesSoftware(properties) ? "core" : "    ");
        std::string name = componentNameOf(properties);
        if (name.size() < 25)
            name.resize(25, ' ');
        const std::string text = head + name + " " + instance.instName + "\n";
        if (tavelUartMatchesPattern(pattern, text)) {
            printOutput(text);
            ++listed;
        }
    }
    printf("(%u instances)\n", listed);
}

void TavelUartCommandChannel::outputCommand(const std::string&, const std::string& argument)
{
    outputMode_ = static_cast<uint32_t>(ke::parseInteger(argument.c_str()));
}

void TavelUartCommandChannel::printCommand(const std::string&, const std::string& argument)
{
    printOutput(argument + "\n");
}

void TavelUartCommandChannel::dumpCommand(const std::string&, const std::string& argument)
{
    bool decimal = false;
    bool withIncrements = false;
    std::string pattern = argument;
    const size_t colon = argument.find(':');
    if (colon != std::string::npos) {
        pattern = argument.substr(0, colon);
        for (size_t i = colon + 1; i < argument.size(); ++i) {
            const char flag = argument[i];
            if (flag == 'd')
                decimal = true;
            else if (flag == 'i')
                withIncrements = true;
            else
                printf("error: dumpregs: invalid flag '%c'\n", flag);
        }
    }
    const double now = clock_();
    const double sinceStart = now - startTime_;

    NerioInstance* nerio = host_.commandNerioInstance();
    unsigned matched = 0;
    for (const InstanceInfo& instance : listInstances(nerio)) {
        NerioCallAdapter& adapter = nerio->quietCallAdapter();
        std::map<std::string, NerioValue> properties;
        if (adapter.instance_getProperties(instance.instId, properties) != E_ok)
            properties.clear();
        const std::string component = componentNameOf(properties);
        std::vector<ResourceGroupInfo> groups;
        if (adapter.resource_getListOfResourceGroups(instance.instId, groups) != E_ok)
            groups.clear();
        for (const ResourceGroupInfo& group : groups) {
            std::vector<ResourceInfo> resources;
            if (adapter.resource_getList(instance.instId, resources, NerioCallAdapter::kNone, group.name) != E_ok)
                resources.clear();
            for (const ResourceInfo& resource : resources) {
                const std::string name =
                    instance.instName + "/" + component + ":RES:" + group.name + "/" + resource.name;
                if (!tavelUartMatchesPattern(pattern, name))
                    continue;
                ++matched;
                ResourceReadResult result;
                const int32_t code = adapter.resource_read(instance.instId, result, resource.rscId);
                if (code != E_ok) {
                    printf("%s=(read error: %s)\n", name.c_str(),
                           nerioErrorCodeName(static_cast<NerioErrorCode>(code)));
                    continue;
                }
                if (!result.data.empty()) {
                    const uint64_t word = result.data.front();
                    if (resource.type == "numericFp") {
                        double value;
                        if (resource.bitWidth == 32) {
                            float single;
                            const uint32_t low = static_cast<uint32_t>(word);
                            std::memcpy(&single, &low, sizeof single);
                            value = single;
                        } else {
                            std::memcpy(&value, &word, sizeof value);
                        }
                        printf("%s=%g\n", name.c_str(), value);
                        continue;
                    }
                    char suffix[128] = "";
                    if (withIncrements) {
                        uint64_t increment = word;
                        double span = sinceStart;
                        auto found = increments_.find(name);
                        if (found != increments_.end()) {
                            increment = word - found->second.first;
                            span = now - found->second.second;
                            found->second = std::make_pair(word, now);
                        } else {
                            increments_.emplace(name, std::make_pair(word, now));
                        }
                        std::snprintf(suffix, sizeof suffix, " (%.3f/s) (+%llu, %.3f/s)",
                                      static_cast<double>(word) / sinceStart,
                                      static_cast<unsigned long long>(increment),
                                      static_cast<double>(increment) / span);
                    }
                    if (decimal) {
                        printf("%s=%llu%s\n", name.c_str(), static_cast<unsigned long long>(word), suffix);
                    } else {
                        const int width = static_cast<int>(std::min<uint64_t>(16, (resource.bitWidth + 3) / 4));
                        printf("%s=0x%0*llx%s\n", name.c_str(), width, static_cast<unsigned long long>(word), suffix);
                    }
                } else if (!result.strings.empty()) {
                    printf("%s=\"%s\"\n", name.c_str(), result.strings.front().c_str());
                } else {
                    printf("%s=(no data)\n", name.c_str());
                }
            }
        }
    }
    printf("(%u regs total)\n", matched);
}

} // namespace IoT_Velmora_NMS
