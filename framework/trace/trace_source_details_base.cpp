#include "framework/trace/trace_source_details_base.h"

#include "framework/trace/event_source_base.h"

#include <cstring>
#include <map>

namespace trace_source_details {

base::~base()
{
    for (char* name : ownedNames)
        delete[] name;
    delete overrides;
}

FieldOverride& base::overrideFor(const std::string& field)
{
    if (!overrides)
        overrides = new FieldOverrides;
    return (*overrides)[field];
}

void base::overrideFieldName(const std::string& field, const std::string& name)
{
    overrideFor(field).name = name;
}

void base::overrideFieldDescription(const std::string& field, const std::string& description)
{
    FieldOverride& entry = overrideFor(field);
    entry.description = description;
    entry.descriptionSet = true;
}

void base::appendFieldEnumElements(const std::string& field, const std::vector<FieldOverride::Element>& elements)
{
    FieldOverride& entry = overrideFor(field);
    entry.enumElements.insert(entry.enumElements.end(), elements.begin(), elements.end());
    entry.keepDeclaredEnums = true;
}

void base::replaceFieldEnumElements(const std::string& field, const std::vector<FieldOverride::Element>& elements)
{
    FieldOverride& entry = overrideFor(field);
    entry.enumElements = elements;
    entry.keepDeclaredEnums = false;
}

void base::setFieldEnumElements(const std::string& field, const std::vector<FieldOverride::Element>& elements,
                                bool append)
{
    if (append)
        appendFieldEnumElements(field, elements);
    else
        replaceFieldEnumElements(field, elements);
}

const char* base::ownName(const std::string& name)
{
    char* copy = new char[name.size() + 1];
    std::memcpy(copy, name.c_str(), name.size() + 1);
    ownedNames.push_back(copy);
    return copy;
}

void base::addField(ke::EventSourceBase& source, const std::string& name, const enum_table& table, int32_t type,
                    uint16_t size, uint16_t maxSize)
{
    static const FieldOverride defaults;
    const FieldOverride* found = &defaults;
    if (overrides) {
        FieldOverrides::const_iterator it = overrides->find(name);
        if (it != overrides->end())
            found = &it->second;
    }
    const FieldOverride& change = *found;
    const std::string& publishedName = change.name.empty() ? name : change.name;
    const std::string& description = change.descriptionSet ? change.description : table.description;
    size_t names = change.enumElements.size() + (change.keepDeclaredEnums ? table.entries.size() : 0);
    if (names == 0) {
        source.addField(publishedName, description, type, size, maxSize);
        return;
    }
    uint32_t index = source.addField(publishedName, description, ke::KEEventFieldType::TypeEnum, size, maxSize);
    if (!change.keepDeclaredEnums) {
        for (const FieldOverride::Element& element : change.enumElements)
            source.addEnumElement(index, static_cast<uint32_t>(element.first), ownName(element.second));
    } else if (change.enumElements.empty()) {
        for (const enum_table::Entry& entry : table.entries)
            source.addEnumElement(index, static_cast<uint32_t>(entry.first), ownName(entry.second));
    } else {
        // An override's name wins over a declared name of the same value.
        std::map<int32_t, std::string> merged;
        for (const enum_table::Entry& entry : table.entries)
            merged[entry.first] = entry.second;
        for (const FieldOverride::Element& element : change.enumElements)
            merged[element.first] = element.second;
        for (const auto& element : merged)
            source.addEnumElement(index, static_cast<uint32_t>(element.first), ownName(element.second));
    }
}

} // namespace trace_source_details
