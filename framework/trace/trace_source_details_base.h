#pragma once
// The declaration side of a declared trace source: each event class
// implements declareFields, which names and describes the source (unless a
// name or description was set before) and adds its fields through
// addField, which applies the overrides set before.

#include "framework/trace/trace_enum_table.h"
#include "framework/trace/trace_field_override.h"

#include <cstdint>
#include <string>
#include <vector>

namespace ke {
class EventSourceBase;
}

namespace trace_source_details {

class base {
public:
    base() = default;
    // Frees the owned names and the overrides.
    virtual ~base();
    base(const base&) = delete;
    base& operator=(const base&) = delete;

    // Run once by the owning component, before it registers the source.
    virtual void declareFields() = 0;

    // Overrides act on later declarations only.
    void overrideFieldName(const std::string& field, const std::string& name);
    void overrideFieldDescription(const std::string& field, const std::string& description);
    void appendFieldEnumElements(const std::string& field, const std::vector<FieldOverride::Element>& elements);
    void replaceFieldEnumElements(const std::string& field, const std::vector<FieldOverride::Element>& elements);
    // The append form when append is set, the replace form otherwise.
    void setFieldEnumElements(const std::string& field, const std::vector<FieldOverride::Element>& elements,
                              bool append);

    // Declares one field of the source: a field with value names becomes an
    // enumeration (type code 3) whatever type code was given.
    void addField(ke::EventSourceBase& source, const std::string& name, const enum_table& table, int32_t type,
                  uint16_t size, uint16_t maxSize);

private:
    FieldOverride& overrideFor(const std::string& field);
    const char* ownName(const std::string& name);

    std::vector<char*> ownedNames;
    FieldOverrides* overrides = nullptr;
};

} // namespace trace_source_details
