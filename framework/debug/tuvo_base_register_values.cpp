// Register value transfer of TUVOBase: values as 128-bit chunks placed by
// the register's bit position and width, text registers in chunks of 16
// characters, and the program counter.
#include "framework/debug/tuvo_base.h"

#include <algorithm>
#include <cstring>

namespace ke {

namespace {

const uint32_t chunkBits = 128;
// Byte hooks get room for the whole value (a field: its parent's), and
// never less than this.
const std::size_t minimumByteBuffer = 128;

// Room on the stack for the common case, on the heap beyond it.
template <class T, std::size_t N>
class Scratch {
public:
    explicit Scratch(std::size_t size)
    {
        if (size > N) {
            heap_.assign(size, T());
            data_ = heap_.data();
        } else {
            std::fill(stack_, stack_ + N, T());
            data_ = stack_;
        }
    }
    T* data() { return data_; }

private:
    T stack_[N];
    std::vector<T> heap_;
    T* data_;
};

uint64_t lowMask(uint32_t bits)
{
    return bits >= 64 ? ~uint64_t(0) : (uint64_t(1) << bits) - 1;
}

bool readRefused(uint32_t access)
{
    return access == 2 || access == 5;
}

bool writeRefused(uint32_t access)
{
    return access == 1 || access == 4;
}

std::size_t byteCount(const TUVORegisterDescription& d)
{
    return (std::size_t(d.lsbOffset) + d.bitWidth + 7) / 8;
}

} // namespace

std::size_t TUVOBase::valueWordCount(uint32_t regNumber, uint32_t offset128) const
{
    const TUVORegisterDescription& d = registerDescriptions[regNumber];
    std::size_t width = std::size_t(d.lsbOffset) + d.bitWidth;
    if (d.compoundRegisterId != -1) {
        // A field moves its parent's whole value.
        auto list = registersById.find(d.registerId);
        if (list != registersById.end() && !list->second.empty())
            width = std::max<std::size_t>(width, registerDescriptions[list->second.front()].bitWidth);
    }
    return std::max<std::size_t>((width + 63) / 64, 2 * std::size_t(offset128) + 2) + 2;
}

// The register's current value: from readValue, else from readBytes, else 0.
void TUVOBase::readValueWords(const TUVORegisterDescription& d, uint64_t* words, std::size_t wordCount,
                              bool doSideEffects)
{
    if (d.readValue.isBound()) {
        d.readValue.call(0, d.registerId, words, doSideEffects);
        return;
    }
    if (!d.readBytes.isBound())
        return;
    const std::size_t count = std::min(byteCount(d), wordCount * 8);
    Scratch<uint8_t, minimumByteBuffer> bytes(std::max(wordCount * 8, minimumByteBuffer));
    d.readBytes.call(0, d.valuePointer, bytes.data(), doSideEffects);
    for (std::size_t i = 0; i < count; ++i)
        words[i / 8] |= uint64_t(bytes.data()[i]) << (8 * (i % 8));
}

eslapi::TUVOReturn_t TUVOBase::readRegisterValue(uint32_t n, eslapi::TUVORegisterValue_t& entry,
                                                 bool doSideEffects)
{
    const TUVORegisterDescription& d = registerDescriptions[n];
    const uint32_t wordsOfValue = (d.bitWidth + 63) / 64;
    // Only chunks inside the value exist, and only fields inside the first.
    if (d.lsbOffset >= chunkBits || (entry.offset128 > 0 && 2u * entry.offset128 >= wordsOfValue))
        return eslapi::TUVO_STATUS_ARG_NOT_SUPPORTED;
    const std::size_t wordCount = valueWordCount(n, entry.offset128);
    Scratch<uint64_t, 8> value(wordCount);
    uint64_t* w = value.data();
    readValueWords(d, w, wordCount, doSideEffects);

    const uint32_t shift = d.lsbOffset % 64;
    const std::size_t first = d.lsbOffset / 64 + 2 * std::size_t(entry.offset128);
    if (shift != 0) {
        for (std::size_t j = first; j + 1 < wordCount; ++j)
            w[j] = (w[j] >> shift) | (w[j + 1] << (64 - shift));
    }
    if (d.bitWidth < 64) {
        w[first] &= lowMask(d.bitWidth);
        w[first + 1] = 0;
    } else if (d.bitWidth == 64) {
        w[first + 1] = 0;
    } else if (d.bitWidth < 128) {
        w[first + 1] &= lowMask(d.bitWidth - 64);
    }
    for (int i = 0; i < 8; ++i) {
        entry.bytes[i] = static_cast<uint8_t>(w[first] >> (8 * i));
        entry.bytes[8 + i] = static_cast<uint8_t>(w[first + 1] >> (8 * i));
    }
    return eslapi::TUVO_STATUS_OK;
}

eslapi::TUVOReturn_t TUVOBase::readTextChunk(uint32_t n, eslapi::TUVORegisterValue_t& entry, bool doSideEffects)
{
    const TUVORegisterDescription& d = registerDescriptions[n];
    std::string& text = stringValues[n];
    if (entry.offset128 == 0) {
        text.clear();
        if (d.readString.isBound()) {
            d.readString.call(0, d.registerId, &text, doSideEffects);
        } else if (d.readBytes.isBound()) {
            uint8_t buffer[17] = {};
            d.readBytes.call(0, d.valuePointer, buffer, doSideEffects);
            buffer[16] = 0;
            const std::string firstChunk(reinterpret_cast<const char*>(buffer));
            if (firstChunk.size() != 15) {
                text = firstChunk;
            } else {
                // Fifteen characters: the text comes in numbered chunks, the
                // number in byte 15 echoed by the hook.
                for (uint32_t i = 0; i < 256; ++i) {
                    std::memset(buffer, 0, sizeof buffer);
                    buffer[15] = static_cast<uint8_t>(i);
                    d.readBytes.call(0, d.valuePointer, buffer, doSideEffects);
                    if (buffer[15] != i)
                        break;
                    buffer[15] = 0;
                    buffer[16] = 0;
                    const std::size_t length = std::strlen(reinterpret_cast<const char*>(buffer));
                    text.append(reinterpret_cast<const char*>(buffer), length);
                    if (length < 15)
                        break;
                }
            }
        } else if (d.valuePointer != nullptr) {
            text = *static_cast<const std::string*>(d.valuePointer);
        } else {
            return eslapi::TUVO_STATUS_GENERAL_ERROR;
        }
    }
    const std::size_t from = 16 * std::size_t(entry.offset128);
    for (std::size_t i = 0; i < 16; ++i)
        entry.bytes[i] = from + i < text.size() ? static_cast<uint8_t>(text[from + i]) : 0;
    return eslapi::TUVO_STATUS_OK;
}

eslapi::TUVOReturn_t TUVOBase::TUVORegRead(uint32_t count, eslapi::TUVORegisterValue_t* values,
                                           uint32_t* actualCount, uint8_t doSideEffects)
{
    if (values == nullptr || actualCount == nullptr || doSideEffects > 1)
        return eslapi::TUVO_STATUS_ILLEGAL_ARGUMENT;
    *actualCount = 0;
    for (uint32_t i = 0; i < count; ++i) {
        eslapi::TUVORegisterValue_t& entry = values[i];
        if (readRefused(entry.access)) {
            *actualCount = i;
            return eslapi::TUVO_STATUS_ACCESS_REFUSED;
        }
        if (isMergedRegister(entry.regNumber)) {
            uint32_t done = 0;
            const eslapi::TUVOReturn_t r = mergedRegisterRun(false, count - i, values + i, done, doSideEffects);
            if (r != eslapi::TUVO_STATUS_OK || done == 0) {
                *actualCount = i + done;
                return r != eslapi::TUVO_STATUS_OK ? r : eslapi::TUVO_STATUS_GENERAL_ERROR;
            }
            i += done - 1;
            continue;
        }
        eslapi::TUVOReturn_t result = eslapi::TUVO_STATUS_ARG_NOT_SUPPORTED;
        if (ownRegister(entry.regNumber)) {
            if (registerDescriptions[entry.regNumber].type == TUVORegisterDescription::TYPE_TEXT_REGISTER)
                result = readTextChunk(entry.regNumber, entry, doSideEffects != 0);
            else
                result = readRegisterValue(entry.regNumber, entry, doSideEffects != 0);
        }
        if (result != eslapi::TUVO_STATUS_OK) {
            *actualCount = i;
            return result;
        }
    }
    *actualCount = count;
    return eslapi::TUVO_STATUS_OK;
}

eslapi::TUVOReturn_t TUVOBase::writeRegisterValue(uint32_t n, const eslapi::TUVORegisterValue_t& entry,
                                                  bool doSideEffects)
{
    const TUVORegisterDescription& d = registerDescriptions[n];
    const uint32_t wordsOfValue = (d.bitWidth + 63) / 64;
    if (d.lsbOffset >= chunkBits || (entry.offset128 > 0 && 2u * entry.offset128 >= wordsOfValue))
        return eslapi::TUVO_STATUS_ARG_NOT_SUPPORTED;
    const std::size_t wordCount = valueWordCount(n, entry.offset128);
    Scratch<uint64_t, 8> value(wordCount);
    uint64_t* w = value.data();
    readValueWords(d, w, wordCount, doSideEffects);

    // The new bits, and where they go in the chunk: at the register's own
    // bit position, as a read takes them.
    const uint32_t m = std::min(d.bitWidth, chunkBits);
    uint64_t fresh[2] = {0, 0};
    for (uint32_t i = 0; i < (m + 7) / 8; ++i)
        fresh[i / 8] |= uint64_t(entry.bytes[i]) << (8 * (i % 8));
    uint64_t mask[2] = {lowMask(m), m > 64 ? lowMask(m - 64) : 0};
    fresh[0] &= mask[0];
    fresh[1] &= mask[1];
    const uint32_t lsb = d.lsbOffset;
    if (lsb >= 64) {
        fresh[1] = fresh[0] << (lsb - 64);
        fresh[0] = 0;
        mask[1] = mask[0] << (lsb - 64);
        mask[0] = 0;
    } else if (lsb > 0) {
        fresh[1] = (fresh[1] << lsb) | (fresh[0] >> (64 - lsb));
        fresh[0] <<= lsb;
        mask[1] = (mask[1] << lsb) | (mask[0] >> (64 - lsb));
        mask[0] <<= lsb;
    }
    const std::size_t chunk = 2 * std::size_t(entry.offset128);
    w[chunk] = (w[chunk] & ~mask[0]) | fresh[0];
    w[chunk + 1] = (w[chunk + 1] & ~mask[1]) | fresh[1];

    if (d.writeValue.isBound()) {
        d.writeValue.call(0, d.registerId, w, doSideEffects);
    } else if (d.writeBytes.isBound()) {
        const std::size_t count = std::min(byteCount(d), wordCount * 8);
        Scratch<uint8_t, minimumByteBuffer> bytes(std::max(wordCount * 8, minimumByteBuffer));
        for (std::size_t i = 0; i < count; ++i)
            bytes.data()[i] = static_cast<uint8_t>(w[i / 8] >> (8 * (i % 8)));
        d.writeBytes.call(0, d.valuePointer, bytes.data(), doSideEffects);
    }
    return eslapi::TUVO_STATUS_OK;
}

eslapi::TUVOReturn_t TUVOBase::writeTextChunk(uint32_t n, const eslapi::TUVORegisterValue_t& entry,
                                              bool doSideEffects)
{
    const TUVORegisterDescription& d = registerDescriptions[n];
    std::string& text = stringValues[n];
    const char* chunk = reinterpret_cast<const char*>(entry.bytes);
    const std::size_t length = strnlen(chunk, sizeof entry.bytes);
    if (entry.offset128 == 0)
        text.clear();
    text.append(chunk, length);
    if (length == sizeof entry.bytes)
        return eslapi::TUVO_STATUS_OK; // more to come
    if (d.writeString.isBound()) {
        d.writeString.call(0, d.registerId, &text, doSideEffects);
    } else if (d.writeBytes.isBound()) {
        uint8_t buffer[16];
        if (text.size() < 16) {
            std::memset(buffer, 0, sizeof buffer);
            std::memcpy(buffer, text.data(), text.size());
            d.writeBytes.call(0, d.valuePointer, buffer, doSideEffects);
        } else {
            // Pieces of 14 characters, the piece number in byte 15.
            for (std::size_t j = 0; 14 * j < text.size(); ++j) {
                std::memset(buffer, 0, sizeof buffer);
                std::memcpy(buffer, text.data() + 14 * j, std::min<std::size_t>(14, text.size() - 14 * j));
                buffer[15] = static_cast<uint8_t>(j);
                d.writeBytes.call(0, d.valuePointer, buffer, doSideEffects);
            }
        }
    } else if (d.valuePointer != nullptr) {
        *static_cast<std::string*>(d.valuePointer) = text;
    } else {
        return eslapi::TUVO_STATUS_GENERAL_ERROR;
    }
    return eslapi::TUVO_STATUS_OK;
}

eslapi::TUVOReturn_t TUVOBase::TUVORegWrite(uint32_t count, eslapi::TUVORegisterValue_t* values,
                                            uint32_t* actualCount, uint8_t doSideEffects)
{
    if (values == nullptr || actualCount == nullptr || doSideEffects > 1)
        return eslapi::TUVO_STATUS_ILLEGAL_ARGUMENT;
    *actualCount = 0;
    for (uint32_t i = 0; i < count; ++i) {
        const eslapi::TUVORegisterValue_t& entry = values[i];
        if (isMergedRegister(entry.regNumber)) {
            uint32_t done = 0;
            const eslapi::TUVOReturn_t r = mergedRegisterRun(true, count - i, values + i, done, doSideEffects);
            if (r != eslapi::TUVO_STATUS_OK || done == 0) {
                *actualCount = i + done;
                return r != eslapi::TUVO_STATUS_OK ? r : eslapi::TUVO_STATUS_GENERAL_ERROR;
            }
            i += done - 1;
            continue;
        }
        eslapi::TUVOReturn_t result = eslapi::TUVO_STATUS_ARG_NOT_SUPPORTED;
        if (ownRegister(entry.regNumber)) {
            const TUVORegisterDescription& d = registerDescriptions[entry.regNumber];
            if (writeRefused(d.access))
                result = eslapi::TUVO_STATUS_ACCESS_REFUSED;
            else if (d.type == TUVORegisterDescription::TYPE_TEXT_REGISTER)
                result = writeTextChunk(entry.regNumber, entry, doSideEffects != 0);
            else
                result = writeRegisterValue(entry.regNumber, entry, doSideEffects != 0);
        }
        if (result != eslapi::TUVO_STATUS_OK) {
            *actualCount = i;
            return result;
        }
    }
    *actualCount = count;
    callbackObj.refresh(2);
    return eslapi::TUVO_STATUS_OK;
}

uint64_t TUVOBase::readProgramCounter(bool& read)
{
    read = false;
    eslapi::TUVOTargetFeatures_t features;
    if (TUVOXfaceGetFeatures(&features) != eslapi::TUVO_STATUS_OK)
        return 0;
    eslapi::TUVORegisterValue_t entry;
    std::memset(&entry, 0, sizeof entry);
    entry.regNumber = features.pcRegisterNumber;
    uint32_t got = 0;
    if (TUVORegRead(1, &entry, &got, 0) != eslapi::TUVO_STATUS_OK || got != 1)
        return 0;
    read = true;
    uint64_t pc = 0;
    for (int i = 0; i < 8; ++i)
        pc |= uint64_t(entry.bytes[i]) << (8 * i);
    return pc;
}

uint64_t TUVOBase::TUVOGetPC()
{
    bool read = false;
    return readProgramCounter(read);
}

uint64_t TUVOBase::TUVOGetPCValid(bool* valid)
{
    bool read = false;
    const uint64_t pc = readProgramCounter(read);
    if (valid != nullptr)
        *valid = read;
    return pc;
}

} // namespace ke
