// Records to and from JSON text for the record tests: the object forms
// are easiest to read and to write down as compact JSON.
#pragma once

#include "nerio/codec/nerio_json_text_parser.h"
#include "nerio/codec/nerio_u64json_reader.h"
#include "nerio/codec/nerio_u64json_writer.h"
#include "nerio/codec/u64json_text_writer.h"
#include "nerio/support/nerio_error_exception_string.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace nerio {
namespace r0main {
namespace record_test {

// The record's object form as compact JSON text.
template <class R>
std::string written(const R& record)
{
    NerioU64JsonWriter writer;
    writer.write(record);
    return u64JsonToJsonString(writer.data(), static_cast<int>(NerioJsonFormat::Compact));
}

// The record read from JSON text, over the record it is given.
template <class R>
R readInto(R record, const std::string& text)
{
    NerioU64JsonWriter writer;
    parseJsonTextToU64Json(text, writer);
    NerioU64JsonReader reader(writer.data(), writer.data() + writer.size());
    reader.read(record);
    EXPECT_TRUE(reader.atEnd()) << text;
    return record;
}

template <class R>
R readFrom(const std::string& text)
{
    return readInto(R(), text);
}

// Written, read back and written again: the same text.
template <class R>
std::string rewritten(const R& record)
{
    return written(readFrom<R>(written(record)));
}

// Class name, message and context of the error a read raises.
struct ReadFailure {
    std::string className;
    std::string message;
    std::string data;
};

template <class R>
ReadFailure failureOf(const std::string& text)
{
    try {
        readFrom<R>(text);
    } catch (const NerioErrorExceptionString& error) {
        return {error.getClassName(), error.getMessage(), error.getData()};
    }
    return {"(none)", "", ""};
}

inline void expectFailure(const ReadFailure& failure, const char* className, const char* message, const char* data)
{
    EXPECT_EQ(failure.className, className);
    EXPECT_EQ(failure.message, message);
    EXPECT_EQ(failure.data, data);
}

constexpr uint64_t kNone = 0xFFFFFFFFFFFFFFFFull;

} // namespace record_test
} // namespace r0main
} // namespace nerio
