#include "nerio/codec/nerio_u64json_request_writer.h"

#include "nerio/codec/nerio_value.h"
#include "nerio/codec/u64json_encoding.h"
#include "nerio/support/nerio_internal_error.h"

namespace nerio {
namespace r0main {

namespace {

void writeMethod(NerioU64JsonWriter& writer, const char* method) { writer.writeCString(method); }
void writeMethod(NerioU64JsonWriter& writer, const std::string& method) { writer.writeString(method); }
void writeMethod(NerioU64JsonWriter& writer, const NerioU64JsonEncodedKey& method) { writer.writeEncodedKey(method); }

} // namespace

template <class Method>
void NerioU64JsonRequestWriter::begin(NerioU64JsonWriter& writer, const Method& method, uint64_t instId)
{
    message = NerioU64JsonWriter::Container(&writer, writer.size());
    writer.reserve(3);
    writer.appendWords(&kU64JsonOpenContainerWord, 1);
    const uint64_t idAndTarget[2] = {0, instId};
    writer.appendWords(idAndTarget, 2);
    writeMethod(writer, method);
    params = writer.beginContainer();
    // A provisional header, so the params are a valid object at once.
    writer.word(params.getIndex()) = kU64JsonObjectHeader | 2;
    const uint64_t instIdKey = kU64JsonInstIdKeyWord;
    writer.appendWords(&instIdKey, 1);
    writer.writeU64(instId);
    writer.word(params.getIndex() + 1) = 1;
    notification = true;
}

NerioU64JsonRequestWriter::NerioU64JsonRequestWriter(NerioU64JsonWriter& writer, const char* method, uint64_t instId)
{
    begin(writer, method, instId);
}

NerioU64JsonRequestWriter::NerioU64JsonRequestWriter(NerioU64JsonWriter& writer, const std::string& method,
                                                     uint64_t instId)
{
    begin(writer, method, instId);
}

NerioU64JsonRequestWriter::NerioU64JsonRequestWriter(NerioU64JsonWriter& writer, const NerioU64JsonEncodedKey& method,
                                                     uint64_t instId)
{
    begin(writer, method, instId);
}

NerioU64JsonRequestWriter::NerioU64JsonRequestWriter(NerioU64JsonWriter* writer)
{
    // Without a header word there is nothing that finish() could rewrite.
    if (!writer || writer->empty())
        return;
    message = NerioU64JsonWriter::Container(writer, 0);
    if (writer->size() < 6)
        return;
    const unsigned type = u64JsonTopByte(writer->word(0));
    if (type != 0xE0 && type != 0xE1)
        return;
    const size_t paramsIndex = 3 + static_cast<size_t>(u64JsonValueLength(&writer->word(3)));
    // finish() patches this header: it has to lie inside the words.
    if (paramsIndex >= writer->size() || writer->size() - paramsIndex < 2)
        return;
    params = NerioU64JsonWriter::Container(writer, paramsIndex);
    notification = type == 0xE1;
}

NerioU64JsonRequestWriter& NerioU64JsonRequestWriter::operator=(NerioU64JsonRequestWriter&& other) noexcept
{
    if (this != &other) {
        try {
            finish();
        } catch (const NerioInternalError&) {
            // An oversized message cannot be closed; it is dropped as it is.
        }
        message = std::move(other.message);
        params = std::move(other.params);
        notification = other.notification;
    }
    return *this;
}

NerioU64JsonRequestWriter::~NerioU64JsonRequestWriter()
{
    try {
        finish();
    } catch (const NerioInternalError&) {
        // A destructor cannot report the size error; the words stay open.
    }
}

void NerioU64JsonRequestWriter::addParam(const std::string& key, const NerioValue& value)
{
    params.addMember(key, value);
}

void NerioU64JsonRequestWriter::setRequestId(uint64_t id)
{
    NerioU64JsonWriter* writer = message.getWriter();
    if (writer && message.getIndex() + 1 < writer->size())
        writer->word(message.getIndex() + 1) = id;
    notification = false;
}

void NerioU64JsonRequestWriter::finish()
{
    NerioU64JsonWriter* writer = message.getWriter();
    if (!writer)
        return;
    // Closing params here (not again later) keeps words written after the
    // request out of its params object.
    if (params.isOpen())
        params.endObject();
    const uint64_t length = writer->size() - message.getIndex();
    if (length > kU64JsonMaxMessageLength)
        throw NerioInternalError("U64JSON encoding error: message too large");
    writer->word(message.getIndex()) =
        (notification ? kU64JsonNotificationType : kU64JsonRequestType) | kU64JsonVersionBits | length;
    message.release();
}

} // namespace r0main
} // namespace nerio
