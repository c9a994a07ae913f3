#pragma once
// Description of one field of a trace source: name, description, type
// code, size, maximum size and, for enumerated fields, the names of the
// values, kept sorted by value. Sizes are in bytes; size 0 means variable
// size up to the maximum size. It is also the field description through
// which the Nerio event stream reads records.

#include "framework/trace/zul_event_field_type.h"
#include "nerio/events/trace_event_class.h"

#include <cstdint>
#include <string>
#include <vector>

namespace ke {

class EventSourceBase;

class KEEventFieldType : public ZUL::v1::EventFieldType, public nerio::r0main::TraceEventFieldType {
public:
    // Type codes of trace fields.
    enum : int32_t {
        TypeUInt = 0,
        TypeInt = 1,
        TypeBool = 2,
        TypeEnum = 3,
        TypeFloat = 4,
        TypeString = 5,
    };

    // A fixed-size field given a maximum size of 0 gets its size as maximum.
    KEEventFieldType(EventSourceBase* source, uint32_t index, const std::string& name,
                     const std::string& description, int32_t type, uint16_t size, uint16_t maxSize);
    // Type, sizes and value names copied from the template.
    KEEventFieldType(EventSourceBase* source, uint32_t index, const std::string& name,
                     const std::string& description, const KEEventFieldType& templateField);
    // Frees the strings and the table, not the name texts.
    ~KEEventFieldType() override = default;

    // The name published and printed for a type code: "uint", "int",
    // "bool", "float", "string" (an enumeration is "uint") and
    // "(invalid ZUL field type)".
    static const char* typeName(int32_t type);

    ZUL::v1::TraceSource* getSource() const override;
    EventSourceBase* getSourceBase() const { return source_; }
    uint32_t getIndex() const override { return index_; }
    const char* getName() const override { return name_.c_str(); }
    const char* getDescription() const override { return description_.c_str(); }
    int32_t getType() const override { return type_; }
    uint16_t getSize() const override { return size_; }
    uint16_t getMaxSize() const override { return maxSize_; }
    uint32_t getEnumCount() const override { return static_cast<uint32_t>(enumElements_.size()); }
    // The pair at the position; the empty pair (0, null) at or past the count.
    EnumElement getEnumElement(uint32_t position) const override;
    // Null for a value without a name.
    const char* getEnumName(uint32_t value) const override;

    // The trace event kind is the type code.
    int getKind() const override { return type_; }

    // The name is kept as a pointer; the caller keeps it alive. False (and
    // nothing changed) when the value already has a name.
    bool addEnumElement(uint32_t value, const char* name);
    bool removeEnumElement(uint32_t value);
    bool renameEnumElement(uint32_t value, const char* name);

private:
    std::vector<EnumElement>::iterator findValue(uint32_t value);
    std::vector<EnumElement>::const_iterator findValue(uint32_t value) const;

    EventSourceBase* source_;
    uint32_t index_;
    std::string name_;
    std::string description_;
    int32_t type_;
    uint16_t size_;
    uint16_t maxSize_;
    std::vector<EnumElement> enumElements_;
};

} // namespace ke
