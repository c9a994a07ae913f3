// An open array, object or message of a NerioU64JsonWriter. It keeps the
// index of its header word (not a pointer), so growth does not invalidate
// it. Array and object containers count their elements in the word after
// the header; closing patches the header with the final length.
#pragma once

#include "nerio/codec/nerio_u64json_encoded_key.h"
#include "nerio/codec/nerio_u64json_writer.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace nerio {
namespace r0main {

class NerioU64JsonWriter::Container {
public:
    Container() = default;
    Container(NerioU64JsonWriter* writer, size_t index) : writer(writer), index(index) {}
    Container(Container&& other) noexcept;
    Container& operator=(Container&& other) noexcept;
    Container(const Container&) = delete;
    Container& operator=(const Container&) = delete;
    // Closes a container that is still open as an object.
    ~Container();

    bool isOpen() const { return writer != nullptr; }
    NerioU64JsonWriter* getWriter() const { return writer; }
    size_t getIndex() const { return index; }

    // Lets go of the writer without patching the header (whose owner
    // patches it itself, as a message builder does).
    void release() { writer = nullptr; }

    void endArray();
    void endObject();
    // Closes a response; refuses messages above 0xFFFFFFFFFFFF words.
    void endResponse();

    // Response words after beginResponse.
    void setRequestId(uint64_t id);
    void setResponseResult(const NerioValue& value);
    void setResponseError(int32_t code, const std::string& message);
    void setResponseError(int32_t code, const std::string& message, const NerioValue& data);

    // Adds to the element or member count, for words written directly.
    void incrementCount(uint64_t n = 1) { writer->word(index + 1) += n; }

    // A member: the key (std::string, C text or pre-encoded key), then the
    // value by its C++ type (NerioU64JsonWriter::write), counted.
    template <class Key, class Value>
    void addMember(const Key& key, const Value& value)
    {
        writeKey(key);
        writer->write(value);
        incrementCount();
    }

    // A member holding a byte array.
    template <class Key>
    void addMember(const Key& key, const void* bytes, size_t n)
    {
        writeKey(key);
        writer->writeByteArray(bytes, n);
        incrementCount();
    }

    // An optional member: nothing is written when condition is false.
    template <class Key, class Value>
    void addMemberIf(bool condition, const Key& key, const Value& value)
    {
        if (condition)
            addMember(key, value);
    }

    // Only the key, counted; the caller writes the value next.
    template <class Key>
    void addMemberKey(const Key& key)
    {
        writeKey(key);
        incrementCount();
    }

    // The key, counted, and an open container as its value.
    template <class Key>
    Container beginMember(const Key& key)
    {
        addMemberKey(key);
        return writer->beginContainer();
    }

    // An array element, counted.
    template <class Value>
    void addElement(const Value& value)
    {
        writer->write(value);
        incrementCount();
    }

private:
    void writeKey(const std::string& key) { writer->writeString(key); }
    void writeKey(const char* key) { writer->writeCString(key); }
    void writeKey(const NerioU64JsonEncodedKey& key) { writer->writeEncodedKey(key); }
    void close(uint64_t headerType);

    NerioU64JsonWriter* writer = nullptr;
    size_t index = 0;
};

} // namespace r0main
} // namespace nerio
