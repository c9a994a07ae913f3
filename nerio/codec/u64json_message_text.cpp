#include "nerio/codec/u64json_message_text.h"

#include "nerio/codec/nerio_u64json_reader.h"
#include "nerio/codec/u64json_encoding.h"
#include "nerio/codec/u64json_text_writer.h"
#include "nerio/support/nerio_error_exception.h"
#include "nerio/support/nerio_error_u64json_encoding_error.h"

#include <ostream>
#include <sstream>

namespace nerio {
namespace r0main {

namespace {

// The value's length, or one word for a header that has none.
uint64_t lengthOrOne(const uint64_t* words)
{
    try {
        return u64JsonValueLength(words);
    } catch (const NerioErrorException&) {
        return 1;
    }
}

void writeSizeAndData(std::ostream& out, const uint64_t* words)
{
    const uint64_t count = lengthOrOne(words);
    out << "size=" << std::dec << count << ", data=";
    writeU64Words(out, words, count);
}

} // namespace

void printNerioMessage(const std::string& prefix, std::ostream& out, const uint64_t* words, bool withWords)
{
    out << std::dec;
    out.width(0);
    out << prefix << "NerioMessage: ";
    if (words)
        u64JsonValueToJson(static_cast<int>(NerioJsonFormat::AnnotatedIndented), words, out);
    else
        out << "(null)";
    out << "\n";
    if (withWords && words) {
        out << prefix << "U64JSON: ";
        writeSizeAndData(out, words);
        out << "\n";
    }
}

void printU64JsonWords(const std::string& prefix, std::ostream& out, const uint64_t* words)
{
    out << std::dec;
    out.width(0);
    out << prefix << "U64JSON: ";
    if (words)
        writeSizeAndData(out, words);
    else
        out << "(null)";
    out << "\n";
}

void writeU64Words(std::ostream& out, const uint64_t* words, uint64_t count)
{
    if (!words) {
        out << "(nullptr)";
        return;
    }
    out << std::hex;
    for (uint64_t i = 0; i < count; ++i) {
        if (i > 0)
            out << ", ";
        out << "0x" << words[i];
    }
    out << std::dec;
}

std::string toJsonText(const uint64_t* words)
{
    return u64JsonToJsonString(words, static_cast<int>(NerioJsonFormat::Annotated));
}

std::string toJsonText(const std::vector<uint64_t>& words)
{
    std::ostringstream out;
    u64JsonToJson(static_cast<int>(NerioJsonFormat::Annotated), words.data(), words.size(), out);
    return out.str();
}

std::string getRequestParamsText(const uint64_t* begin, const uint64_t* end)
{
    if (!begin || end - begin < 4)
        throw NerioErrorU64JsonEncodingError("Out of data.");
    NerioU64JsonReader reader(begin + 3, end);
    reader.skipValue();
    const NerioU64JsonReader params = NerioU64JsonReader::subReader(reader);
    std::ostringstream out;
    u64JsonToJson(static_cast<int>(NerioJsonFormat::Annotated), params.getPos(),
                  static_cast<uint64_t>(params.getEnd() - params.getPos()), out);
    const std::string text = out.str();
    return text.size() >= 2 ? text.substr(1, text.size() - 2) : std::string();
}

} // namespace r0main
} // namespace nerio
