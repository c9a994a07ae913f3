/*
 * Switches trace units on and off when certain lines appear in the output. configure() reads JSON
 * into a list of profiles, resolves unit names through the component registry and puts each
 * profile into its starting state; matchLine() then moves each profile between on and off, one
 * line at a time. Messages gather in two streams: warnings leave a default in place or skip
 * something, while an error keeps any further profile from being stored. The unit pointers are
 * kept between calls, so the units must stay alive as long as lines are matched.
 */
#include "framework/trace/toggle_zul_config.h"

#include "framework/component_registry.h"
#include "framework/json/json_stream_reader.h"
#include "framework/json/json_value.h"
#include "framework/text/string_functions.h"
#include "framework/trace/toggle_profile.h"
#include "framework/trace/toggle_zul_interface.h"
#include "framework/trace/toggle_zul_visitor.h"

#include <sstream>
#include <vector>

namespace ToggleInterface {

namespace {

const char* const kHelpText = R"HELP(The configuration is JSON formatted.

At the top level this can be either:

    {...}
    [{...}, {...}, ...]

The keys are:

"start" : "TOKEN" or
    * same functionality as the key 'start_exact'.
"start_exact : "TOKEN" or
    * if the line output matches exactly TOKEN, then turn on the ToggleZUL sources.
    * optional, if not supplied then will be enabled at startup.
"start_substr : "TOKEN"
    * if the line output is a substring of TOKEN, then turn on the ToggleZUL sources.
    * optional, if not supplied then will be enabled at startup.

"stop" : "TOKEN" or
    * same functionality as the key 'stop_exact'.
"stop_exact" : "TOKEN" or
    * if the line output matches exactly TOKEN, then turn off the ToggleZUL sources.
    * optional, if not supplied then will never be disabled.
"stop_substr : "TOKEN"
    * if the line output is a substring of TOKEN, then turn off the ToggleZUL sources.
    * optional, if not supplied then will never be disabled.

"units" : ["unit0", "unit1", ...]
    * the toggleZUL units that will be started/stopped.
    * optional, if not supplied then it will default to all toggleZUL units.

"required" : "true" or
"required" : "false" or
    * if any of the units cannot be found then it is an error unless "required" is false.
      This allows the user to have a single value of the "units" key that does not need to
      be changed if the plugin supplying a unit is not loaded.
    * optional, by default "true"

Examples:

    { "start" : "Test0"}
    { "start" : "Test0", "stop" : "Test Passed!" }
    [{"stop_substr": "root>", units : [ "InstrTrace", "BusTrace" ], required : false}, { "start": "Part 10" }]

Notes

    The different matching clauses may refer to the same unit. It is up to the unit
    to keep a counter of the times it is enabled/disabled by the ToggleZUL mechanism.

    A profile/object can not have an empty start and stop token at the same time.

    The start/stop tokens are matched against the lines output. A line value is
    considered to finish at any control character included \n.
)HELP";

void switchUnits(ToggleProfile& profile, bool on)
{
    for (ToggleZULInterface* unit : profile.units) {
        // Null entries stand for optional units that were not found. The profile changes state
        // even if all its entries are null.
        if (unit == nullptr)
            continue;
        if (on)
            unit->enable();
        else
            unit->disable();
    }
    profile.active = on;
}

// Substr looks for the token inside the line, so "Part 1" matches the line "Part 10"; Exact needs
// the whole line to be equal.
bool tokenMatches(const std::string& token, uint32_t method, const std::string& line)
{
    if (method == ToggleProfile::Substr)
        return line.find(token) != std::string::npos;
    // A token typed with a line end around it still names the line.
    size_t begin = 0;
    // Strips at most one line end from each side by moving the bounds: "\nTest0\n" has 7
    // characters, begin becomes 1 and end 6, and the 5 characters "Test0" are compared. The bound
    // checks keep a token of a single "\n" from being stripped twice; it matches an empty line.
    size_t end = token.size();
    if (end > begin && token[begin] == '\n')
        ++begin;
    if (end > begin && token[end - 1] == '\n')
        --end;
    return token.compare(begin, end - begin, line) == 0;
}

} // namespace

struct ToggleZULConfig::Impl {
    std::string separator = "_";
    std::string startKey = "start";
    std::string stopKey = "stop";
    std::vector<ToggleProfile> profiles;
    std::ostringstream warnings;
    std::ostringstream errors;

    ke::ComponentRegistry* registry = nullptr;

    // Covers the whole configuration, not one profile: an error from an earlier element still
    // counts when later ones are read.
    bool hasErrors() const { return !errors.str().empty(); }

    void wrongType(const std::string& key, uint32_t expected, uint32_t actual)
    {
        warnings << "Expected the value of the key " << key << " to be a " << ke::JSONValue::typeName(expected)
                 << ".\n"
                 << "Instead got type " << ke::JSONValue::typeName(actual)
                 << ". Setting this value to default instead.\n";
    }

    std::string readString(const std::string& key, const ke::JSONValue& value)
    {
        if (value.isString())
            return value.getString();
        wrongType(key, ke::JSONValue::String, value.type());
        return std::string();
    }

    // Looks the key up in the whole object, so it may stand before or after "units". Only the JSON
    // values true and false are accepted; any other type gives a warning and counts as true.
    bool readRequired(const ke::JSONValue& object)
    {
        if (!object.hasMember("required"))
            return true;
        const ke::JSONValue& value = object.getMember("required");
        if (value.isTrue() || value.isFalse())
            return value.isTrue();
        wrongType("required", ke::JSONValue::True, value.type());
        return true;
    }

    uint32_t readMethod(const std::string& text)
    {
        if (text == "exact")
            return ToggleProfile::Exact;
        if (text == "substr")
            return ToggleProfile::Substr;
        warnings << "Method '" << text << "' is not a valid method. Using 'exact' method instead. \n"
                 << "Please refer to the 'help' parameter for a list of all valid methods.\n";
        return ToggleProfile::Exact;
    }

    // The token and method of a start or stop key, once per object.
    void readToken(const std::string& family, const std::string& key, const ke::JSONValue& value, bool& taken,
                   std::string& token, uint32_t& method)
    {
        // The plain key and its method forms share one flag: with both "start" and "start_substr"
        // in an object, the one met second is ignored with a warning.
        if (taken) {
            warnings << "Detect multiple occurrences of " << family << " which may only appear once in a group.\n"
                     << "Ignoring the additional occurrence.\n";
            return;
        }
        // The method is what follows the family and separator: "start_substr" gives "substr",
        // while plain "start" has no such prefix and is matched exactly.
        const std::string methodPrefix = family + separator;
        method = ke::startsWith(key, methodPrefix) ? readMethod(key.substr(methodPrefix.size()))
                                                    : static_cast<uint32_t>(ToggleProfile::Exact);
        token = readString(key, value);
        // Set even when the value was no string, so a later key of the family does not replace the
        // empty token.
        taken = true;
    }

    // Null when the unit is not loaded or does not offer the interface.
    ToggleZULInterface* findUnit(const std::string& name)
    {
        // No message is needed here, as configure() has already recorded the missing registry as
        // an error.
        if (registry == nullptr)
            return nullptr;
        const std::string componentName = ToggleZULInterface::COMPONENT_PREFIX + name;
        eslapi::CAInterface* component = registry->findComponent(componentName.c_str());
        if (component == nullptr)
            return nullptr;
        eslapi::CAInterface* unit =
            component->ObtainInterface(ToggleZULInterface::IFNAME, ToggleZULInterface::IFREVISION, nullptr);
        // This is an error even for a unit that is not required: the component is there but cannot
        // be switched.
        if (unit == nullptr)
            errors << componentName << " was found, but it does not support the ToggleZULInterface.\n";
        return static_cast<ToggleZULInterface*>(unit);
    }

    void readUnits(const ke::JSONValue& object, const ke::JSONValue& value, ToggleProfile& profile)
    {
        std::vector<std::string> names;
        if (value.isArray()) {
            for (const ke::JSONValue& element : value.getArray())
                names.push_back(readString("units", element));
        } else {
            wrongType("units", ke::JSONValue::Array, value.type());
            // The empty name stands for the default and is skipped below, so a "units" value of
            // the wrong type ends up selecting every unit, as an empty array does.
            names.push_back(std::string());
        }
        for (const std::string& name : names) {
            if (name.empty())
                continue;
            ToggleZULInterface* unit = findUnit(name);
            const bool required = readRequired(object);
            if (unit == nullptr && required)
                errors << "Missing trace plugin: " << name
                       << ". If this was intended then add the argument in the JSON: \"required\" : false\n\n";
            // A missing optional unit is stored as null on purpose. With "units": ["Gone"] and
            // "required": false the list holds one null and is not empty, so readProfile() does
            // not replace it with all units.
            if (!hasErrors())
                profile.units.push_back(unit);
        }
    }

    void readProfile(const ke::JSONValue& object)
    {
        // Built as a local and stored at the very end, so an exception or a skipped profile leaves
        // nothing half read in the list.
        ToggleProfile profile;
        bool startTaken = false;
        bool stopTaken = false;
        for (auto member = object.beginMembers(); member != object.endMembers(); ++member) {
            const std::string& key = member->first;
            // Compared by prefix, so "start", "start_exact" and "start_substr" all arrive here and
            // readToken() sorts out the method.
            if (ke::startsWith(key, startKey))
                readToken(startKey, key, member->second, startTaken, profile.startToken, profile.startMethod);
            else if (ke::startsWith(key, stopKey))
                readToken(stopKey, key, member->second, stopTaken, profile.stopToken, profile.stopMethod);
            else if (key == "units")
                readUnits(object, member->second, profile);
            else if (key != "required")
                errors << "Parameter " << key
                       << " is not a valid parameter. Use the 'help' argument to see a list of valid parameters\n";
        }
        // Runs after all keys are read, since only then is it known that no unit was named. The
        // visitor collects the units from the registry's components.
        if (profile.units.empty() && registry != nullptr) {
            ToggleZULVisitor visitor;
            registry->visitComponents(&visitor);
            profile.units = visitor.units();
        }
        if (profile.startToken.empty() && profile.stopToken.empty()) {
            warnings << "At index: " << profiles.size() << " of JSON. An empty start token and empty stop token "
                     << "are not allowed at the same time.\n"
                     << "Skipping this profile.\n";
            return;
        }
        // After the first error no further profile is stored, while those stored before it remain.
        if (!hasErrors())
            profiles.push_back(profile);
    }

    void readElement(const ke::JSONValue& element)
    {
        // An element that is no object has no members to read.
        try {
            // Catching the exception per element lets the remaining elements still be read and
            // their messages collected.
            readProfile(element);
        } catch (const ke::JSONValue::SerializationException& error) {
            errors << error.message() << "\n";
        }
    }
};

ToggleZULConfig::ToggleZULConfig() : impl(new Impl) {}

ToggleZULConfig::~ToggleZULConfig() = default;

std::pair<std::string, std::string> ToggleZULConfig::configure(const std::string& json,
                                                               ke::ComponentRegistry* registry)
{
    // Each reset configures afresh: profiles and texts of an earlier
    // configuration would switch units twice and keep old errors for good.
    impl.reset(new Impl);
    impl->registry = registry;
    // Recorded before any element is read, as is a parse error below, so no profile can be stored;
    // the elements are still read for their messages.
    if (registry == nullptr)
        impl->errors << "Component registry is a nullptr\n";

    std::istringstream in(json);
    ke::JSONStreamReader reader(in);
    ke::JSONValue document;
    if (!reader.parseDocument(document, true))
        impl->errors << reader.lastError() << "\n";
    if (document.isArray()) {
        for (const ke::JSONValue& element : document.getArray())
            impl->readElement(element);
    } else if (document.isObject()) {
        impl->readElement(document);
    } else {
        impl->warnings << "Top level of JSON parameter given does not start with either an array or object.\n";
    }

    // Profiles begin as active. One with a start token is switched off here to wait for it; one
    // with only a stop token stays active, and its units get no enable() call.
    for (ToggleProfile& profile : impl->profiles) {
        if (!profile.startToken.empty() && profile.active)
            switchUnits(profile, false);
        else if (profile.startToken.empty() && !profile.stopToken.empty() && !profile.active)
            switchUnits(profile, true);
    }
    // The registry is needed only to resolve names; matching works on the stored unit pointers, so
    // the registry pointer is not kept beyond this call.
    impl->registry = nullptr;
    // False only when errors left no profile at all. With two objects, an error in the second
    // keeps the first profile and matching on; an error in the first leaves none and turns it off.
    matchingEnabled_ = !(impl->profiles.empty() && impl->hasErrors());
    return std::make_pair(impl->warnings.str(), impl->errors.str());
}

// Before the first configure() there are no profiles and a line has no effect. Each profile is
// handled on its own, so a unit named in two profiles gets calls from both.
void ToggleZULConfig::matchLine(const std::string& line)
{
    for (ToggleProfile& profile : impl->profiles) {
        // Only the token for the current state is tested, so one line changes a profile at most
        // once. With start "Test0" and stop "Test Passed!" the units go on, off and on again as
        // these lines alternate; with the same token for both, each matching line flips the state.
        if (profile.active) {
            if (tokenMatches(profile.stopToken, profile.stopMethod, line))
                switchUnits(profile, false);
        } else if (tokenMatches(profile.startToken, profile.startMethod, line)) {
            switchUnits(profile, true);
        }
    }
}

std::string ToggleZULConfig::helpText() { return kHelpText; }

} // namespace ToggleInterface
