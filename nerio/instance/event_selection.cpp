#include "nerio/instance/event_selection.h"

#include "nerio/codec/nerio_json_text_parser.h"
#include "nerio/codec/nerio_value.h"
#include "nerio/support/nerio_error_exception_string.h"
#include "nerio/support/nerio_number_utils.h"
#include "nerio/support/nerio_string_utils.h"
#include "nerio/support/nerio_wildcard_match.h"

#include <set>
#include <utility>

namespace nerio {
namespace r0main {

namespace {

const char* const kSyntaxText =
    "Syntax to select events:\n"
    "  - INST                       (Trace INST on the selected core.)\n"
    "  - *.INST:*.CORE_STORES       (Trace INST and CORE_STORES on all cores.)\n"
    "  - *.INST(PC+DISASS)          (Only trace PC and disassembly of INST.)\n"
    "  - *.INST(~DISASS)            (Trace all fields except disassembly of INST.)\n"
    "  - *:~*SEMIHOSTING*:~*UTLB*   (Enable all trace sources in the whole system except semihosting and UTLB "
    "related traces.)\n"
    "  - *.TRACE_DATA_FMT_V1_1(+bufferSize=1048576)    (Enable trace stream in FMT V1.1 format with buffer size "
    "1MB and all fields.)\n"
    "\n";
const char* const kHelpHeader =
    "List of event sources and their fields (in () separated by +) and options (default value with =):\n";

// The options that set stream settings instead of travelling as options,
// in the order they are applied.
enum class Setting { SyncEc, Disable, Stop, Counter, StartVal, Reload, DisableTrace, StopSim, Trace, NonOverflow };

const struct {
    const char* name;
    Setting setting;
} kSettingOptions[] = {
    {"eventStream_create_syncEc", Setting::SyncEc},
    {"eventStream_create_disable", Setting::Disable},
    {"eventStream_create_stop", Setting::Stop},
    {"eventStream_create_counter", Setting::Counter},
    {"eventStream_create_startVal", Setting::StartVal},
    {"eventStream_create_counterMode_overflowReload", Setting::Reload},
    {"eventStream_create_counterMode_overflowDisableTrace", Setting::DisableTrace},
    {"eventStream_create_counterMode_overflowStopSim", Setting::StopSim},
    {"eventStream_create_counterMode_overflowTrace", Setting::Trace},
    {"eventStream_create_counterMode_nonOverflowTrace", Setting::NonOverflow},
};

void applySetting(EventStreamInfo& record, Setting setting, const NerioValue& value)
{
    switch (setting) {
    case Setting::SyncEc:
        record.syncEc = value.toBool(false);
        return;
    case Setting::Disable:
        record.disable = value.toBool(false);
        return;
    case Setting::Stop:
        record.stop = value.toBool(false);
        return;
    case Setting::Counter:
        record.counter = value.toBool(false);
        return;
    case Setting::StartVal:
        record.startVal = value.getAsU64(0);
        return;
    case Setting::Reload:
        record.counterMode.overflowReload = value.toBool(false);
        break;
    case Setting::DisableTrace:
        record.counterMode.overflowDisableTrace = value.toBool(false);
        break;
    case Setting::StopSim:
        record.counterMode.overflowStopSim = value.toBool(false);
        break;
    case Setting::Trace:
        record.counterMode.overflowTrace = value.toBool(false);
        break;
    case Setting::NonOverflow:
        record.counterMode.nonOverflowTrace = value.toBool(false);
        break;
    }
    record.hasCounterMode = true;
}

EventStreamInfo parseItem(const std::string& item, uint64_t selectedInstId)
{
    EventStreamInfo record;
    record.sInstId = selectedInstId;
    std::string inner;
    const size_t open = item.find('(');
    if (open != std::string::npos) {
        if (item.back() != ')')
            throw NerioErrorExceptionString(E_syntax_error,
                                            "Syntax error in event spec '" + item + "' (missing closing parenthesis)");
        record.evSrcName = item.substr(0, open);
        inner = item.substr(open + 1, item.size() - open - 2);
        record.hasFields = true;
    } else {
        record.evSrcName = item;
    }
    for (const std::string& part : splitString(inner, '+')) {
        const size_t equals = part.find('=');
        if (equals == std::string::npos)
            record.fields.push_back(part);
        else
            record.options[part.substr(0, equals)] = parseNerioValueFromJsonText(part.substr(equals + 1));
    }
    for (const auto& option : kSettingOptions) {
        auto it = record.options.find(option.name);
        if (it == record.options.end())
            continue;
        applySetting(record, option.setting, it->second);
        record.options.erase(it);
    }
    if (record.fields.size() == 1 && record.fields.front().empty()) {
        record.fields.clear();
        record.hasFields = false;
    }
    return record;
}

std::string qualifiedName(const EventSourceInfo& source) { return source.instanceInfo.instName + "." + source.name; }

} // namespace

std::vector<EventStreamInfo> parseEventSpecItems(const std::string& spec, uint64_t selectedInstId)
{
    std::vector<EventStreamInfo> records;
    for (const std::string& item : splitString(spec, ':'))
        records.push_back(parseItem(item, selectedInstId));
    return records;
}

std::vector<std::string> resolveEventSpecFields(const std::vector<std::string>& requested,
                                                const EventSourceInfo& source)
{
    std::vector<std::string> patterns = requested;
    if (!patterns.empty() && !patterns.front().empty() && patterns.front()[0] == '~')
        patterns.insert(patterns.begin(), "*");
    std::vector<std::string> selected;
    std::set<std::string> seen;
    for (const std::string& pattern : patterns) {
        if (!pattern.empty() && pattern[0] == '~') {
            const std::string removed = pattern.substr(1);
            std::vector<std::string> kept;
            for (std::string& name : selected) {
                if (!wildcardMatch(removed, name))
                    kept.push_back(std::move(name));
            }
            selected.swap(kept);
            continue;
        }
        bool matched = false;
        for (const EventSourceFieldInfo& field : source.fields) {
            if (!wildcardMatch(pattern, field.name))
                continue;
            matched = true;
            if (seen.insert(field.name).second)
                selected.push_back(field.name);
        }
        if (!matched)
            throw NerioErrorExceptionString(E_unknown_event_field,
                                            "Pattern '" + pattern + "' did not match any event field.");
    }
    return selected;
}

void expandEventSpecRecords(std::vector<EventStreamInfo>& records, const std::vector<EventSourceInfo>& sources,
                            uint64_t selectedInstId)
{
    std::vector<EventStreamInfo> parsed;
    parsed.swap(records);
    if (parsed.size() == 1 && parsed.front().evSrcName == "help")
        throw NerioErrorExceptionString(E_help_message, eventSpecHelpText(sources));
    for (const EventStreamInfo& record : parsed) {
        const std::string& pattern = record.evSrcName;
        if (!pattern.empty() && pattern[0] == '~') {
            const std::string removed = pattern.substr(1);
            std::vector<EventStreamInfo> kept;
            for (EventStreamInfo& stream : records) {
                const bool drop = wildcardMatch(removed, qualifiedName(stream.sourceInfo)) ||
                                  (stream.sInstId == selectedInstId && wildcardMatch(removed, stream.evSrcName));
                if (!drop)
                    kept.push_back(std::move(stream));
            }
            records.swap(kept);
            continue;
        }
        bool matched = false;
        for (const EventSourceInfo& source : sources) {
            const bool selected = wildcardMatch(pattern, qualifiedName(source)) ||
                                  (source.instanceInfo.instId == selectedInstId && wildcardMatch(pattern, source.name));
            if (!selected)
                continue;
            matched = true;
            EventStreamInfo stream = record;
            stream.sInstId = source.instanceInfo.instId;
            stream.evSrcId = source.evSrcId;
            stream.evSrcName = source.name;
            stream.sourceInfo = source;
            if (record.hasFields)
                stream.fields = resolveEventSpecFields(record.fields, source);
            records.push_back(std::move(stream));
        }
        if (!matched)
            throw NerioErrorExceptionString(E_unknown_event_source,
                                            "The pattern '" + pattern +
                                                "' did not match any instance and/or event source in any instance. "
                                                "Use the special pattern 'help' to get a list of all event sources.");
    }
}

std::string formatEventSourceForHelp(const EventSourceInfo& source, bool withTypes)
{
    std::string line;
    if (!source.instanceInfo.instName.empty())
        line = source.instanceInfo.instName + ".";
    line += source.name;
    std::vector<std::string> items;
    for (const EventSourceFieldInfo& field : source.fields) {
        std::string item = field.name;
        if (withTypes) {
            item += "[" + field.type;
            if (field.type != "string")
                item += ":" + toDecimalString(field.size);
            item += "]";
        }
        items.push_back(std::move(item));
    }
    for (const auto& option : source.options)
        items.push_back(option.first + "=" + option.second.defval.toString());
    return line + "(" + joinStrings(items, "+") + "): " + source.description;
}

std::string eventSpecHelpText(const std::vector<EventSourceInfo>& sources)
{
    std::string text = std::string(kSyntaxText) + kHelpHeader;
    for (const EventSourceInfo& source : sources)
        text += formatEventSourceForHelp(source, false) + "\n";
    return text;
}

} // namespace r0main
} // namespace nerio
