#pragma once
// Description of one field of a trace source: name, description, type code,
// size and maximum size. Sizes are in bytes; size 0 means variable size up
// to the maximum size.

#include <cstdint>
#include <string>

namespace ke {

class EventSourceBase;

class KEEventFieldType {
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
    virtual ~KEEventFieldType() = default;

    EventSourceBase* getSource() const { return source_; }
    uint32_t getIndex() const { return index_; }
    const char* getName() const { return name_.c_str(); }
    const char* getDescription() const { return description_.c_str(); }
    int32_t getType() const { return type_; }
    uint16_t getSize() const { return size_; }
    uint16_t getMaxSize() const { return maxSize_; }

private:
    EventSourceBase* source_;
    uint32_t index_;
    std::string name_;
    std::string description_;
    int32_t type_;
    uint16_t size_;
    uint16_t maxSize_;
};

} // namespace ke
