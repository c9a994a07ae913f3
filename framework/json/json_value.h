#pragma once
// The framework's in-memory JSON document: one value type with deep-copy
// semantics. Every access that does not fit the stored value throws an
// exception of the SerializationException family with a fixed text; the
// checkpoint machinery reports those texts to the user.

#include <cstddef>
#include <cstdint>
#include <exception>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace ke {

class JSONValue {
public:
    // Tag numbers are visible through WrongType, which stores them.
    enum Type : uint32_t {
        String = 0,
        UnsignedInteger = 1,
        NegativeInteger = 2,
        FloatingPoint = 3,
        Object = 4,
        Array = 5,
        True = 6,
        False = 7,
        Null = 8,
    };

    // Object members in ascending byte order of their keys (std::string
    // compares its characters as unsigned bytes).
    typedef std::map<std::string, JSONValue> ObjectMap;
    typedef std::vector<JSONValue> ArrayVector;
    typedef ObjectMap::iterator MemberIterator;
    typedef ObjectMap::const_iterator ConstMemberIterator;
    typedef ArrayVector::iterator ElementIterator;
    typedef ArrayVector::const_iterator ConstElementIterator;

    class SerializationException : public std::exception {
    public:
        explicit SerializationException(std::string message);
        const char* what() const noexcept override;
        const std::string& message() const { return message_; }

    private:
        std::string message_;
    };

    class WrongType : public SerializationException {
    public:
        WrongType(uint32_t expected, uint32_t actual);
        uint32_t expected() const { return expected_; }
        uint32_t actual() const { return actual_; }

    private:
        uint32_t expected_;
        uint32_t actual_;
    };

    class Overflow : public SerializationException {
    public:
        Overflow(uint64_t value, bool isSigned, unsigned widthBytes);
    };

    class Underflow : public SerializationException {
    public:
        Underflow(int64_t value, bool isSigned, unsigned widthBytes);
    };

    class OutOfRange : public SerializationException {
    public:
        explicit OutOfRange(const std::string& key);
        OutOfRange(uint64_t index, uint64_t size);
    };

    // Selectors of the container constructors.
    struct ObjectTag {};
    struct ArrayTag {};

    // "string", "integer", "floating point", ...; "invalid" for other numbers.
    static const char* typeName(uint32_t tag);

    JSONValue() noexcept : type_(Null) { payload_.u = 0; }
    JSONValue(const char* text);
    JSONValue(const std::string& text);
    JSONValue(std::string&& text);
    JSONValue(bool value) noexcept;
    JSONValue(int value) noexcept { setSigned(value); }
    JSONValue(long value) noexcept { setSigned(value); }
    JSONValue(long long value) noexcept { setSigned(value); }
    JSONValue(unsigned value) noexcept { setUnsigned(value); }
    JSONValue(unsigned long value) noexcept { setUnsigned(value); }
    JSONValue(unsigned long long value) noexcept { setUnsigned(value); }
    // Integral values inside the 64-bit range become integers (5.0 is 5).
    JSONValue(double value) noexcept;
    explicit JSONValue(ObjectTag);
    JSONValue(ArrayTag, size_t count);

    static JSONValue makeObject() { return JSONValue(ObjectTag()); }
    static JSONValue makeArray(size_t count = 0) { return JSONValue(ArrayTag(), count); }

    JSONValue(const JSONValue& other);
    JSONValue(JSONValue&& other) noexcept;
    JSONValue& operator=(const JSONValue& other);
    JSONValue& operator=(JSONValue&& other) noexcept;
    ~JSONValue();

    Type type() const { return type_; }

    bool isString() const { return type_ == String; }
    bool isInteger() const { return type_ == UnsignedInteger || type_ == NegativeInteger; }
    bool isFloatingPoint() const { return type_ == FloatingPoint; }
    bool isObject() const { return type_ == Object; }
    bool isArray() const { return type_ == Array; }
    bool isTrue() const { return type_ == True; }
    bool isFalse() const { return type_ == False; }
    bool isNull() const { return type_ == Null; }
    // Throws WrongType for anything but an integer.
    bool isNonNegative() const;

    int8_t getInt8() const;
    int16_t getInt16() const;
    int32_t getInt32() const;
    int64_t getInt64() const;
    uint8_t getUInt8() const;
    uint16_t getUInt16() const;
    uint32_t getUInt32() const;
    uint64_t getUInt64() const;
    // Integers only when they convert to a double and back unchanged.
    double getDouble() const;
    bool getBool() const;
    const std::string& getString() const;
    const ArrayVector& getArray() const;
    ArrayVector& getArray();

    template <typename T> T get() const;

    void get(int8_t& out) const { out = getInt8(); }
    void get(int16_t& out) const { out = getInt16(); }
    void get(int32_t& out) const { out = getInt32(); }
    void get(int64_t& out) const { out = getInt64(); }
    void get(uint8_t& out) const { out = getUInt8(); }
    void get(uint16_t& out) const { out = getUInt16(); }
    void get(uint32_t& out) const { out = getUInt32(); }
    void get(uint64_t& out) const { out = getUInt64(); }
    void get(double& out) const { out = getDouble(); }
    void get(bool& out) const { out = getBool(); }
    void get(std::string& out) const { out = getString(); }

    // Object operations; each throws WrongType (expected Object) otherwise.
    const JSONValue& getMember(const std::string& key) const;
    const JSONValue& getMember(const char* key) const;
    JSONValue& getMember(const std::string& key);
    JSONValue& getMember(const char* key);
    // Inserts a null member when the key is missing.
    JSONValue& operator[](const std::string& key);
    JSONValue& operator[](const char* key);
    bool hasMember(const std::string& key) const;
    bool hasMember(const char* key) const;
    // Adds the pair when the key is missing; an existing member is kept.
    std::pair<MemberIterator, bool> insert(const std::string& key, const JSONValue& value);
    std::pair<MemberIterator, bool> insert(const char* key, const JSONValue& value);
    size_t memberCount() const;
    ConstMemberIterator beginMembers() const;
    ConstMemberIterator endMembers() const;
    MemberIterator beginMembers();
    MemberIterator endMembers();

    // Array operations; each throws WrongType (expected Array) otherwise.
    const JSONValue& at(size_t index) const;
    JSONValue& at(size_t index);
    void append(const JSONValue& value);
    void append(JSONValue&& value);
    size_t arraySize() const;
    ConstElementIterator beginElements() const;
    ConstElementIterator endElements() const;

    // The kind of the right-hand side decides; see the source for the rules.
    bool operator==(const JSONValue& other) const;
    bool operator==(double value) const;
    bool operator==(const char* text) const;
    bool operator==(int64_t value) const;
    bool operator==(uint64_t value) const;
    bool operator==(int value) const { return *this == static_cast<int64_t>(value); }
    bool operator==(long long value) const { return *this == static_cast<int64_t>(value); }
    bool operator==(unsigned value) const { return *this == static_cast<uint64_t>(value); }
    bool operator==(unsigned long long value) const { return *this == static_cast<uint64_t>(value); }

private:
    void setSigned(int64_t value) noexcept;
    void setUnsigned(uint64_t value) noexcept;
    void release() noexcept;
    void copyFrom(const JSONValue& other);
    const ObjectMap& object() const;
    ObjectMap& object();
    const ArrayVector& array() const;
    ArrayVector& array();

    Type type_;
    union {
        std::string* str;
        uint64_t u;
        int64_t i;
        double d;
        ObjectMap* obj;
        ArrayVector* arr;
    } payload_;
};

template <> inline int8_t JSONValue::get<int8_t>() const { return getInt8(); }
template <> inline int16_t JSONValue::get<int16_t>() const { return getInt16(); }
template <> inline int32_t JSONValue::get<int32_t>() const { return getInt32(); }
template <> inline int64_t JSONValue::get<int64_t>() const { return getInt64(); }
template <> inline uint8_t JSONValue::get<uint8_t>() const { return getUInt8(); }
template <> inline uint16_t JSONValue::get<uint16_t>() const { return getUInt16(); }
template <> inline uint32_t JSONValue::get<uint32_t>() const { return getUInt32(); }
template <> inline uint64_t JSONValue::get<uint64_t>() const { return getUInt64(); }
template <> inline double JSONValue::get<double>() const { return getDouble(); }
template <> inline bool JSONValue::get<bool>() const { return getBool(); }

} // namespace ke
