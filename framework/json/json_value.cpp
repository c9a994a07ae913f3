/*
 * Implements a tagged value that owns its string, object or array on the heap and keeps numbers
 * directly in the payload union. Constructors choose the tag, and later operations branch on it to
 * pick the payload field. Integers are split by sign: zero and positive numbers share one tag,
 * negatives have the other, and the getters and comparisons rely on that. Member and element
 * operations go through object() or array(), which throw WrongType on a mismatch. Copies duplicate
 * the whole tree through copyFrom(), moves hand over the pointer, and release() frees it.
 */
#include "framework/json/json_value.h"

#include <cmath>

namespace ke {

namespace {

// Both limits are powers of two and therefore exact as doubles. INT64_MAX and UINT64_MAX are not:
// they would round up to these values, which is why upper bounds are tested with a strict
// less-than.
const double kTwoTo63 = 9223372036854775808.0;
const double kTwoTo64 = 18446744073709551616.0;

// Builds the type name used in range messages, so an unsigned width of 2 bytes gives "uint16".
std::string widthText(bool isSigned, unsigned widthBytes)
{
    return std::string(isSigned ? "" : "u") + "int" + std::to_string(widthBytes * 8);
}

// Whether a double with no fractional part lies in the range of a tag and
// equals the stored integer.
bool doubleEqualsInteger(double d, JSONValue::Type tag, uint64_t u, int64_t i)
{
    double integral = 0;
    // Infinity has a zero fraction and passes this test; the range checks below reject it.
    if (std::modf(d, &integral) != 0.0 || std::isnan(d))
        return false;
    // The range test must precede the cast, because converting an out-of-range double to an
    // integer is undefined behaviour.
    if (tag == JSONValue::UnsignedInteger) {
        if (!(integral >= 0.0 && integral < kTwoTo64))
            return false;
        return static_cast<uint64_t>(integral) == u;
    }
    if (!(integral >= -kTwoTo63 && integral < 0.0))
        return false;
    return static_cast<int64_t>(integral) == i;
}

} // namespace

// ---- exceptions -------------------------------------------------------------

JSONValue::SerializationException::SerializationException(std::string message)
    : message_(std::move(message))
{
}

const char* JSONValue::SerializationException::what() const noexcept
{
    // The pointer stays valid only as long as the exception object lives.
    return message_.c_str();
}

// Reading a string with getBool() reports "tried to access value of type string as true", since
// that getter passes True as the expected tag.
JSONValue::WrongType::WrongType(uint32_t expected, uint32_t actual)
    : SerializationException(std::string("tried to access value of type ") + typeName(actual) + " as " +
                             typeName(expected)),
      expected_(expected), actual_(actual)
{
}

// Storing 200 and calling getInt8() gives "Value 200 is too large for int8".
JSONValue::Overflow::Overflow(uint64_t value, bool isSigned, unsigned widthBytes)
    : SerializationException("Value " + std::to_string(value) + " is too large for " +
                             widthText(isSigned, widthBytes))
{
}

JSONValue::Underflow::Underflow(int64_t value, bool isSigned, unsigned widthBytes)
    : SerializationException("Value " + std::to_string(value) + " is too small for " +
                             widthText(isSigned, widthBytes))
{
}

JSONValue::OutOfRange::OutOfRange(const std::string& key)
    : SerializationException("JSON object has no key \"" + key + "\"")
{
}

JSONValue::OutOfRange::OutOfRange(uint64_t index, uint64_t size)
    : SerializationException("JSON array index out of range (index " + std::to_string(index) +
                             " but array size " + std::to_string(size) + ")")
{
}

// ---- construction -----------------------------------------------------------

const char* JSONValue::typeName(uint32_t tag)
{
    // The two integer tags share one name, so messages do not reveal the sign split.
    switch (tag) {
    case String: return "string";
    case UnsignedInteger:
    case NegativeInteger: return "integer";
    case FloatingPoint: return "floating point";
    case Object: return "object";
    case Array: return "array";
    case True: return "true";
    case False: return "false";
    case Null: return "null";
    default: return "invalid";
    }
}

JSONValue::JSONValue(const char* text) : type_(String)
{
    // Null text is stored as an empty string, not as a JSON null.
    payload_.str = new std::string(text ? text : "");
}

JSONValue::JSONValue(const std::string& text) : type_(String)
{
    payload_.str = new std::string(text);
}

JSONValue::JSONValue(std::string&& text) : type_(String)
{
    payload_.str = new std::string(std::move(text));
}

JSONValue::JSONValue(bool value) noexcept : type_(value ? True : False)
{
    payload_.u = 0;
}

JSONValue::JSONValue(double value) noexcept
{
    double integral = 0;
    // NaN fails the comparisons below and stays floating point, as do infinities and integral
    // values outside the 64-bit range such as 1e20. 2.5 keeps its fraction, while -3.0 becomes a
    // NegativeInteger.
    double fraction = std::modf(value, &integral);
    if (fraction == 0.0 && integral >= 0.0 && integral < kTwoTo64) {
        setUnsigned(static_cast<uint64_t>(integral)); // -0.0 lands here as 0
    } else if (fraction == 0.0 && integral >= -kTwoTo63 && integral < 0.0) {
        setSigned(static_cast<int64_t>(integral));
    } else {
        type_ = FloatingPoint;
        payload_.d = value;
    }
}

JSONValue::JSONValue(ObjectTag) : type_(Object)
{
    payload_.obj = new ObjectMap();
}

JSONValue::JSONValue(ArrayTag, size_t count) : type_(Array)
{
    // The elements start out as JSON nulls.
    payload_.arr = new ArrayVector(count);
}

JSONValue::JSONValue(const JSONValue& other) : type_(Null)
{
    // The value is a valid null before copyFrom() runs, which sets the tag only after its
    // allocation has succeeded.
    payload_.u = 0;
    copyFrom(other);
}

// Takes over the heap pointer and turns the source into null, so that only one destructor frees
// it. Being noexcept also lets std::vector move elements instead of deep-copying them when an
// array grows.
JSONValue::JSONValue(JSONValue&& other) noexcept : type_(other.type_), payload_(other.payload_)
{
    other.type_ = Null;
    other.payload_.u = 0;
}

JSONValue& JSONValue::operator=(const JSONValue& other)
{
    if (this != &other) {
        // Copy first so that assigning a member of this tree stays valid.
        JSONValue copy(other);
        *this = std::move(copy);
    }
    // If the copy throws, this value still has its old content, because nothing is released before
    // the move.
    return *this;
}

JSONValue& JSONValue::operator=(JSONValue&& other) noexcept
{
    if (this != &other) {
        // The old payload has to go before the pointer is overwritten, or it would leak.
        release();
        type_ = other.type_;
        payload_ = other.payload_;
        other.type_ = Null;
        other.payload_.u = 0;
    }
    return *this;
}

JSONValue::~JSONValue()
{
    release();
}

// Keeps the rule that NegativeInteger holds only values below zero, so each integer has a single
// representation and equality can compare tags first. Nothing is released here; the callers are
// constructors, which own no payload yet.
void JSONValue::setSigned(int64_t value) noexcept
{
    if (value < 0) {
        type_ = NegativeInteger;
        payload_.i = value;
    } else {
        type_ = UnsignedInteger;
        payload_.u = static_cast<uint64_t>(value);
    }
}

void JSONValue::setUnsigned(uint64_t value) noexcept
{
    type_ = UnsignedInteger;
    payload_.u = value;
}

// Deleting a container runs the destructors of its children, so a tree is freed recursively.
// Resetting to null afterwards makes a second call harmless.
void JSONValue::release() noexcept
{
    switch (type_) {
    case String: delete payload_.str; break;
    case Object: delete payload_.obj; break;
    case Array: delete payload_.arr; break;
    default: break;
    }
    type_ = Null;
    payload_.u = 0;
}

// Expects this value to own nothing, as the old payload is overwritten without being freed.
// Copying a map or vector calls the copy constructor of each child, which leads back here and
// makes the copy deep.
void JSONValue::copyFrom(const JSONValue& other)
{
    switch (other.type_) {
    case String: payload_.str = new std::string(*other.payload_.str); break;
    case Object: payload_.obj = new ObjectMap(*other.payload_.obj); break;
    case Array: payload_.arr = new ArrayVector(*other.payload_.arr); break;
    default: payload_ = other.payload_; break;
    }
    type_ = other.type_;
}

// ---- typed access -----------------------------------------------------------

bool JSONValue::isNonNegative() const
{
    // Zero counts as non-negative because setSigned() stores it as UnsignedInteger.
    if (type_ == UnsignedInteger)
        return true;
    if (type_ == NegativeInteger)
        return false;
    throw WrongType(UnsignedInteger, type_);
}

namespace {

// Range-checked reading of an integer tag into a signed target.
template <typename T>
T signedValue(JSONValue::Type type, uint64_t u, int64_t i, int64_t lo, uint64_t hi, unsigned width)
{
    // The upper limit is unsigned so that it compares with the stored magnitude without a sign
    // conversion; the lower limit matters only for negatives. The width is used just for the
    // message text.
    if (type == JSONValue::UnsignedInteger) {
        if (u > hi)
            throw JSONValue::Overflow(u, true, width);
        return static_cast<T>(u);
    }
    if (type == JSONValue::NegativeInteger) {
        if (i < lo)
            throw JSONValue::Underflow(i, true, width);
        return static_cast<T>(i);
    }
    throw JSONValue::WrongType(JSONValue::UnsignedInteger, type);
}

template <typename T>
T unsignedValue(JSONValue::Type type, uint64_t u, int64_t i, uint64_t hi, unsigned width)
{
    if (type == JSONValue::UnsignedInteger) {
        if (u > hi)
            throw JSONValue::Overflow(u, false, width);
        return static_cast<T>(u);
    }
    // A negative number fits no unsigned target, so no lower limit is needed: -1 read by
    // getUInt8() gives "Value -1 is too small for uint8".
    if (type == JSONValue::NegativeInteger)
        throw JSONValue::Underflow(i, false, width);
    throw JSONValue::WrongType(JSONValue::UnsignedInteger, type);
}

} // namespace

int8_t JSONValue::getInt8() const
{
    return signedValue<int8_t>(type_, payload_.u, payload_.i, INT8_MIN, INT8_MAX, 1);
}

int16_t JSONValue::getInt16() const
{
    return signedValue<int16_t>(type_, payload_.u, payload_.i, INT16_MIN, INT16_MAX, 2);
}

int32_t JSONValue::getInt32() const
{
    return signedValue<int32_t>(type_, payload_.u, payload_.i, INT32_MIN, INT32_MAX, 4);
}

int64_t JSONValue::getInt64() const
{
    // With the full 64-bit limits Underflow cannot occur, but stored values above INT64_MAX still
    // throw Overflow.
    return signedValue<int64_t>(type_, payload_.u, payload_.i, INT64_MIN, INT64_MAX, 8);
}

uint8_t JSONValue::getUInt8() const
{
    return unsignedValue<uint8_t>(type_, payload_.u, payload_.i, UINT8_MAX, 1);
}

uint16_t JSONValue::getUInt16() const
{
    return unsignedValue<uint16_t>(type_, payload_.u, payload_.i, UINT16_MAX, 2);
}

uint32_t JSONValue::getUInt32() const
{
    return unsignedValue<uint32_t>(type_, payload_.u, payload_.i, UINT32_MAX, 4);
}

uint64_t JSONValue::getUInt64() const
{
    return unsignedValue<uint64_t>(type_, payload_.u, payload_.i, UINT64_MAX, 8);
}

double JSONValue::getDouble() const
{
    if (type_ == FloatingPoint)
        return payload_.d;
    if (type_ == UnsignedInteger) {
        double d = static_cast<double>(payload_.u);
        // Values near UINT64_MAX round up to 2^64, which must not be cast back, hence the first
        // test. The round trip then catches lost digits: 9007199254740993 becomes 9007199254740992
        // as a double, so it ends in WrongType.
        if (d < kTwoTo64 && static_cast<uint64_t>(d) == payload_.u)
            return d;
    } else if (type_ == NegativeInteger) {
        double d = static_cast<double>(payload_.i);
        // No range test is needed, since a negative int64_t converts to a double between -2^63 and
        // 0.
        if (static_cast<int64_t>(d) == payload_.i)
            return d;
    }
    throw WrongType(FloatingPoint, type_);
}

bool JSONValue::getBool() const
{
    if (type_ == True)
        return true;
    if (type_ == False)
        return false;
    throw WrongType(True, type_);
}

const std::string& JSONValue::getString() const
{
    if (type_ != String)
        throw WrongType(String, type_);
    return *payload_.str;
}

const JSONValue::ArrayVector& JSONValue::getArray() const
{
    return array();
}

JSONValue::ArrayVector& JSONValue::getArray()
{
    return array();
}

// ---- objects ----------------------------------------------------------------

const JSONValue::ObjectMap& JSONValue::object() const
{
    if (type_ != Object)
        throw WrongType(Object, type_);
    return *payload_.obj;
}

JSONValue::ObjectMap& JSONValue::object()
{
    if (type_ != Object)
        throw WrongType(Object, type_);
    return *payload_.obj;
}

// Lookup never adds a member, unlike operator[]; a missing key throws OutOfRange with the key in
// its text.
const JSONValue& JSONValue::getMember(const std::string& key) const
{
    const ObjectMap& members = object();
    ObjectMap::const_iterator it = members.find(key);
    if (it == members.end())
        throw OutOfRange(key);
    return it->second;
}

const JSONValue& JSONValue::getMember(const char* key) const
{
    return getMember(std::string(key ? key : ""));
}

JSONValue& JSONValue::getMember(const std::string& key)
{
    ObjectMap& members = object();
    ObjectMap::iterator it = members.find(key);
    if (it == members.end())
        throw OutOfRange(key);
    return it->second;
}

JSONValue& JSONValue::getMember(const char* key)
{
    return getMember(std::string(key ? key : ""));
}

JSONValue& JSONValue::operator[](const std::string& key)
{
    // A null value is not turned into an object: object() throws first. The returned reference
    // stays valid while other members are added, as std::map does not move its nodes.
    return object()[key];
}

JSONValue& JSONValue::operator[](const char* key)
{
    return object()[std::string(key ? key : "")];
}

bool JSONValue::hasMember(const std::string& key) const
{
    // Throws WrongType on a non-object instead of answering false.
    return object().count(key) != 0;
}

bool JSONValue::hasMember(const char* key) const
{
    return hasMember(std::string(key ? key : ""));
}

std::pair<JSONValue::MemberIterator, bool> JSONValue::insert(const std::string& key, const JSONValue& value)
{
    ObjectMap& members = object();
    // Looking first avoids copying the value when the key exists; the caller then gets the
    // existing member and false.
    ObjectMap::iterator it = members.find(key);
    if (it != members.end())
        return std::make_pair(it, false);
    return members.emplace(key, value);
}

std::pair<JSONValue::MemberIterator, bool> JSONValue::insert(const char* key, const JSONValue& value)
{
    return insert(std::string(key ? key : ""), value);
}

size_t JSONValue::memberCount() const
{
    return object().size();
}

JSONValue::ConstMemberIterator JSONValue::beginMembers() const
{
    return object().begin();
}

JSONValue::ConstMemberIterator JSONValue::endMembers() const
{
    return object().end();
}

JSONValue::MemberIterator JSONValue::beginMembers()
{
    return object().begin();
}

JSONValue::MemberIterator JSONValue::endMembers()
{
    return object().end();
}

// ---- arrays -----------------------------------------------------------------

const JSONValue::ArrayVector& JSONValue::array() const
{
    if (type_ != Array)
        throw WrongType(Array, type_);
    return *payload_.arr;
}

JSONValue::ArrayVector& JSONValue::array()
{
    if (type_ != Array)
        throw WrongType(Array, type_);
    return *payload_.arr;
}

const JSONValue& JSONValue::at(size_t index) const
{
    const ArrayVector& elements = array();
    // An index equal to the size is already out of range, so an empty array rejects index 0.
    if (index >= elements.size())
        throw OutOfRange(index, elements.size());
    return elements[index];
}

JSONValue& JSONValue::at(size_t index)
{
    ArrayVector& elements = array();
    if (index >= elements.size())
        throw OutOfRange(index, elements.size());
    return elements[index];
}

void JSONValue::append(const JSONValue& value)
{
    ArrayVector& elements = array();
    // Growth may reallocate the vector, which invalidates references from at() and element
    // iterators obtained earlier.
    elements.push_back(value);
}

void JSONValue::append(JSONValue&& value)
{
    array().push_back(std::move(value));
}

size_t JSONValue::arraySize() const
{
    return array().size();
}

JSONValue::ConstElementIterator JSONValue::beginElements() const
{
    return array().begin();
}

JSONValue::ConstElementIterator JSONValue::endElements() const
{
    return array().end();
}

// ---- comparison -------------------------------------------------------------

bool JSONValue::operator==(const JSONValue& other) const
{
    // The result is not symmetric. A string or integer on the right throws WrongType if the left
    // side is of another kind, whereas the other kinds on the right yield false. Comparing null
    // with "a" throws, but "a" with null is false. Container comparisons recurse into this
    // operator, so they can throw too.
    switch (other.type_) {
    case String:
        if (type_ != String)
            throw WrongType(String, type_);
        return *payload_.str == *other.payload_.str;
    case UnsignedInteger:
    case NegativeInteger:
        if (!isInteger())
            throw WrongType(UnsignedInteger, type_);
        if (type_ != other.type_)
            return false;
        return payload_.u == other.payload_.u;
    case FloatingPoint:
        return *this == other.payload_.d;
    case Object: {
        // Equal sizes let one end test serve both iterators, and sorted keys let the members be
        // compared pairwise.
        if (type_ != Object || payload_.obj->size() != other.payload_.obj->size())
            return false;
        ObjectMap::const_iterator a = payload_.obj->begin();
        ObjectMap::const_iterator b = other.payload_.obj->begin();
        for (; a != payload_.obj->end(); ++a, ++b) {
            if (a->first != b->first || !(a->second == b->second))
                return false;
        }
        return true;
    }
    case Array: {
        if (type_ != Array || payload_.arr->size() != other.payload_.arr->size())
            return false;
        for (size_t n = 0; n < payload_.arr->size(); ++n) {
            if (!((*payload_.arr)[n] == (*other.payload_.arr)[n]))
                return false;
        }
        return true;
    }
    default:
        // True, false and null carry no payload, so the tag decides alone.
        return type_ == other.type_;
    }
}

bool JSONValue::operator==(double value) const
{
    // A stored NaN equals nothing, itself included.
    if (type_ == FloatingPoint)
        return payload_.d == value;
    if (isInteger())
        return doubleEqualsInteger(value, type_, payload_.u, payload_.i);
    return false;
}

bool JSONValue::operator==(const char* text) const
{
    // Null text and non-string values compare unequal without throwing.
    return type_ == String && text != nullptr && *payload_.str == text;
}

bool JSONValue::operator==(int64_t value) const
{
    // Without the bound, a stored 18446744073709551615 would turn into -1 in the cast and match
    // it.
    if (type_ == UnsignedInteger)
        return payload_.u <= static_cast<uint64_t>(INT64_MAX) && static_cast<int64_t>(payload_.u) == value;
    if (type_ == NegativeInteger)
        return payload_.i == value;
    return false;
}

bool JSONValue::operator==(uint64_t value) const
{
    // Stored negatives never match, whatever their bits.
    return type_ == UnsignedInteger && payload_.u == value;
}

} // namespace ke
