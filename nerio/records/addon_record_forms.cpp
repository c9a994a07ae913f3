// Object forms of the memory, disassembly and image records.
#include "nerio/records/disassembly_line.h"
#include "nerio/records/disassembly_mode.h"
#include "nerio/records/image_meta_info.h"
#include "nerio/records/image_read_result.h"
#include "nerio/records/memory_address_translation_result.h"
#include "nerio/records/memory_read_result.h"
#include "nerio/records/memory_supported_address_translation_result.h"
#include "nerio/records/memory_write_result.h"
#include "nerio/records/record_object_form.h"

namespace nerio {
namespace r0main {

using namespace record_form;

namespace {

const ObjectForm<MemoryReadResult>& memoryReadResultForm()
{
    static const ObjectForm<MemoryReadResult> form = {
        mandatory<&MemoryReadResult::data>("data"),
        optional<&MemoryReadResult::error>("error"),
    };
    return form;
}

const ObjectForm<MemoryWriteResult>& memoryWriteResultForm()
{
    static const ObjectForm<MemoryWriteResult> form = {
        optional<&MemoryWriteResult::error>("error"),
    };
    return form;
}

const ObjectForm<MemoryAddressTranslationResult>& memoryAddressTranslationResultForm()
{
    static const ObjectForm<MemoryAddressTranslationResult> form = {
        mandatory<&MemoryAddressTranslationResult::address>("address"),
    };
    return form;
}

const ObjectForm<MemorySupportedAddressTranslationResult>& memorySupportedAddressTranslationResultForm()
{
    static const ObjectForm<MemorySupportedAddressTranslationResult> form = {
        mandatory<&MemorySupportedAddressTranslationResult::inSpaceId>("inSpaceId"),
        mandatory<&MemorySupportedAddressTranslationResult::outSpaceId>("outSpaceId"),
        mandatory<&MemorySupportedAddressTranslationResult::description>("description"),
    };
    return form;
}

const ObjectForm<DisassemblyLine>& disassemblyLineForm()
{
    static const ObjectForm<DisassemblyLine> form = {
        mandatory<&DisassemblyLine::address>("addr"),
        mandatory<&DisassemblyLine::opcode>("opcode"),
        mandatory<&DisassemblyLine::disass>("disass"),
    };
    return form;
}

const ObjectForm<ImageMetaInfo>& imageMetaInfoForm()
{
    static const ObjectForm<ImageMetaInfo> form = {
        mandatory<&ImageMetaInfo::path>("path"),
        mandatory<&ImageMetaInfo::instanceSideFile>("instanceSideFile"),
        mandatory<&ImageMetaInfo::instId>("instId"),
        optional<&ImageMetaInfo::rawAddr>("rawAddr"),
        optional<&ImageMetaInfo::rawSpaceId>("rawSpaceId"),
    };
    return form;
}

const Key kDataKey = makeEncodedKey("data");

} // namespace

void NerioU64JsonReader::readMemoryReadResult(MemoryReadResult& out) { memoryReadResultForm().read(*this, out); }
void NerioU64JsonReader::readMemoryWriteResult(MemoryWriteResult& out) { memoryWriteResultForm().read(*this, out); }
void NerioU64JsonReader::readMemoryAddressTranslationResult(MemoryAddressTranslationResult& out)
{
    memoryAddressTranslationResultForm().read(*this, out);
}
void NerioU64JsonReader::readMemorySupportedAddressTranslationResult(MemorySupportedAddressTranslationResult& out)
{
    memorySupportedAddressTranslationResultForm().read(*this, out);
}
void NerioU64JsonReader::readDisassemblyLine(DisassemblyLine& out) { disassemblyLineForm().read(*this, out); }
void NerioU64JsonReader::readImageMetaInfo(ImageMetaInfo& out) { imageMetaInfoForm().read(*this, out); }
void NerioU64JsonReader::readImageMetaInfoArray(std::vector<ImageMetaInfo>& out) { readArray(*this, out); }
void NerioU64JsonReader::readImageReadResult(ImageReadResult& out)
{
    Object object = openObject();
    object.requireMember(kDataKey);
    readByteArray(out.data);
}

void NerioU64JsonWriter::writeMemoryReadResult(const MemoryReadResult& record)
{
    memoryReadResultForm().write(*this, record);
}
void NerioU64JsonWriter::writeMemoryWriteResult(const MemoryWriteResult& record)
{
    memoryWriteResultForm().write(*this, record);
}
void NerioU64JsonWriter::writeMemoryAddressTranslationResult(const MemoryAddressTranslationResult& record)
{
    memoryAddressTranslationResultForm().write(*this, record);
}
void NerioU64JsonWriter::writeMemorySupportedAddressTranslationResult(
    const MemorySupportedAddressTranslationResult& record)
{
    memorySupportedAddressTranslationResultForm().write(*this, record);
}
void NerioU64JsonWriter::writeMemorySupportedAddressTranslationResultArray(
    const std::vector<MemorySupportedAddressTranslationResult>& list)
{
    writeArray(*this, list);
}
void NerioU64JsonWriter::writeDisassemblyLine(const DisassemblyLine& record) { disassemblyLineForm().write(*this, record); }
void NerioU64JsonWriter::writeDisassemblyLineArray(const std::vector<DisassemblyLine>& list) { writeArray(*this, list); }
void NerioU64JsonWriter::writeDisassemblyModeArray(const std::vector<DisassemblyMode>& list) { writeArray(*this, list); }
void NerioU64JsonWriter::writeImageMetaInfo(const ImageMetaInfo& record) { imageMetaInfoForm().write(*this, record); }
void NerioU64JsonWriter::writeImageMetaInfoArray(const std::vector<ImageMetaInfo>& list) { writeArray(*this, list); }
void NerioU64JsonWriter::writeImageReadResult(const ImageReadResult& record)
{
    Container object = beginContainer();
    object.addMember(kDataKey, record.data.data(), record.data.size());
    object.endObject();
}

} // namespace r0main
} // namespace nerio
