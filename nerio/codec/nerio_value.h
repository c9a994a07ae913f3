// One JSON value of any NerioValueType. Scalars live in a 64-bit field;
// texts, byte and word arrays, and the complete U64JSON words of arrays,
// objects and messages live as bytes, so containers are never re-encoded.
#pragma once

#include "nerio/codec/nerio_value_type.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace nerio {
namespace r0main {

class NerioValue {
public:
    NerioValue() = default;
    // A String up to the terminating zero.
    NerioValue(const char* text);
    NerioValue(const std::string& text);
    // A NumberS64 holding the sign-extended value.
    NerioValue(int value);
    ~NerioValue();
    NerioValue(const NerioValue&) = default;
    NerioValue(NerioValue&&) noexcept = default;
    NerioValue& operator=(const NerioValue&) = default;
    NerioValue& operator=(NerioValue&&) noexcept = default;

    // Setters; each replaces type and contents.
    void clear();
    void setBool(bool value);
    void setU64(uint64_t value);
    void setS64(int64_t value);
    void setDouble(double value);
    void setString(const std::string& text);
    void setByteArray(const void* data, size_t n);
    void setByteArray(const std::vector<uint8_t>& bytes);
    void setU64Array(const uint64_t* begin, const uint64_t* end);
    void setU64Array(const std::vector<uint64_t>& words);
    // Array, Object or Message by the first word; count 0 changes nothing.
    void setU64JsonDataForObjectOrArray(const uint64_t* words, size_t count);

    NerioValueType getType() const { return type; }
    const char* getTypeName() const;
    // The stored 64 bits (Boolean, numbers) and bytes (everything else).
    uint64_t getNumber() const { return number; }
    const std::string& getData() const { return data; }
    const uint64_t* getU64JsonDataForObjectOrArray(size_t& count) const;

    // Strict conversions: refuse with NerioErrorTypeMismatch.
    bool getAsBool() const;
    uint64_t getAsNumberU64() const;
    int64_t getAsNumberS64() const;
    double getAsNumberDouble() const;
    std::string getAsString() const;
    std::vector<uint64_t> getAsU64Array() const;
    std::vector<uint8_t> getAsByteArray(size_t maxLen = SIZE_MAX) const;

    bool operator==(const NerioValue& other) const;
    bool operator!=(const NerioValue& other) const { return !(*this == other); }

    // Raw views without type checks.
    std::vector<uint8_t> getRawBytes() const;
    std::vector<uint8_t> getRawBytes(size_t maxLen) const;
    std::vector<uint64_t> getRawWords() const;

    // Lenient conversions: never refuse.
    bool toBool(bool fallback) const;
    bool isFalseOrEmpty() const;
    bool isTrueOrNonEmpty() const;
    std::string toString() const;
    uint64_t getAsU64(uint64_t defaultValue) const;

private:
    NerioValueType type = NerioValueType::Null;
    uint64_t number = 0;
    std::string data;
};

} // namespace r0main
} // namespace nerio
