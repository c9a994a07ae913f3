// Appends U64JSON values to a growable block of 64-bit words. Arrays,
// objects and messages are written in one pass: their header word is a
// placeholder until the Container that opened them closes them.
#pragma once

#include "nerio/codec/record_types.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace nerio {
namespace r0main {

class NerioValue;
class NerioU64JsonReader;
class NerioU64JsonRequestWriter;
struct NerioU64JsonEncodedKey;

class NerioU64JsonWriter {
public:
    // An open array, object or message (nerio_u64json_writer_container.h).
    class Container;

    NerioU64JsonWriter();
    ~NerioU64JsonWriter();
    NerioU64JsonWriter(const NerioU64JsonWriter& other);
    NerioU64JsonWriter(NerioU64JsonWriter&& other) noexcept;
    NerioU64JsonWriter& operator=(const NerioU64JsonWriter& other);
    NerioU64JsonWriter& operator=(NerioU64JsonWriter&& other) noexcept;

    // Buffer. Every write reserves its words before writing any of them.
    void grow(size_t n);
    void reserve(size_t n)
    {
        if (block.size() - used < n)
            grow(n);
    }
    // Empties the writer and keeps the block for reuse.
    void clear() { used = 0; }
    const uint64_t* data() const { return block.data(); }
    uint64_t* data() { return block.data(); }
    size_t size() const { return used; }
    size_t capacity() const { return block.size(); }
    bool empty() const { return used == 0; }
    // A written word, addressed by index (indexes survive growth).
    uint64_t& word(size_t index) { return block[index]; }
    // Cuts the writer back to its first `count` words.
    void truncate(size_t count);
    // Exchanges the written words with a vector, without copying.
    void swapWords(std::vector<uint64_t>& other);

    // Values in their canonical forms.
    void writeU64(uint64_t value);
    void writeS64(int64_t value);
    void writeDouble(double value);
    void writeDouble(float value);
    void writeBool(bool value);
    void writeNull();
    void writeString(const std::string& text);
    void writeCString(const char* text);
    // marker | byte count, then the bytes (long string or plain byte array).
    void writeLongForm(const std::string& bytes, uint64_t marker);
    void writeEncodedKey(const NerioU64JsonEncodedKey& key);
    void writeU64Array(const std::vector<uint64_t>& values);
    // The {"__u8a": ...} object form.
    void writeByteArray(const void* bytes, size_t n);
    void writeValue(const NerioValue& value);
    void writeObject(const std::map<std::string, NerioValue>& members);
    void writeStringArray(const std::vector<std::string>& list);
    void appendWords(const uint64_t* source, size_t n);
    // The words of one complete encoded value.
    void appendValue(const uint64_t* value);

    // The typed write of a C++ type; Container::addMember builds on these.
    void write(uint64_t value) { writeU64(value); }
    void write(int64_t value) { writeS64(value); }
    void write(bool value) { writeBool(value); }
    void write(double value) { writeDouble(value); }
    void write(float value) { writeDouble(value); }
    void write(const std::string& text) { writeString(text); }
    void write(const char* text) { writeCString(text); }
    void write(const std::vector<uint64_t>& values) { writeU64Array(values); }
    void write(const NerioValue& value) { writeValue(value); }
    void write(const std::map<std::string, NerioValue>& members) { writeObject(members); }
    void write(const std::vector<std::string>& list) { writeStringArray(list); }
    // A pre-encoded text as the value.
    void write(const NerioU64JsonEncodedKey& text) { writeEncodedKey(text); }

    // Records, each one object; members that hold their default are left
    // out as nerio/records/record_object_form.h describes.
    void writeResourceInfo(const ResourceInfo& record);
    void writeParameterInfo(const ParameterInfo& record);
    void writeRegisterInfo(const RegisterInfo& record);
    void writeEnumElementInfo(const EnumElementInfo& record);
    void writeResourceGroupInfo(const ResourceGroupInfo& record);
    void writeResourceReadResult(const ResourceReadResult& record);
    void writeResourceWriteResult(const ResourceWriteResult& record);
    void writeResourceInfoArray(const std::vector<ResourceInfo>& list);
    void writeResourceGroupInfoArray(const std::vector<ResourceGroupInfo>& list);
    void writeEnumElementInfoArray(const std::vector<EnumElementInfo>& list);
    void writeInstanceInfo(const InstanceInfo& record);
    void writeInstanceInfoList(const std::vector<InstanceInfo>& list);
    void writeMemorySpaceInfo(const MemorySpaceInfo& record);
    void writeMemorySpaceInfoArray(const std::vector<MemorySpaceInfo>& list);
    void writeAttributeInfo(const AttributeInfo& record);
    // An object of names to AttributeInfo objects, in key order.
    void writeAttributeInfoMap(const std::map<std::string, AttributeInfo>& map);
    void writeFunctionInfo(const FunctionInfo& record);
    void writePingResult(const PingResult& record);
    void writeSimulationTimeObject(const SimulationTimeObject& record);
    void writeCppInterfacePointer(const CppInterfacePointer& record);
    void writeDisassemblyMode(const DisassemblyMode& record);
    void writeTableColumnInfo(const TableColumnInfo& record);
    void writeTableColumnInfoArray(const std::vector<TableColumnInfo>& list);
    void writeTableInfo(const TableInfo& record);
    void writeTableInfoArray(const std::vector<TableInfo>& list);
    void writeTableRecord(const TableRecord& record);
    void writeTableRecordArray(const std::vector<TableRecord>& list);
    void writeTableCellError(const TableCellError& record);
    void writeTableCellErrorArray(const std::vector<TableCellError>& list);
    void writeTableReadResult(const TableReadResult& record);
    void writeTableWriteResult(const TableWriteResult& record);
    void writeEventSourceInfo(const EventSourceInfo& record);
    void writeEventSourceInfoArray(const std::vector<EventSourceInfo>& list);
    void writeEventSourceFieldInfo(const EventSourceFieldInfo& record);
    void writeEventCounterMode(const EventCounterMode& record);
    void writeEventStreamInfo(const EventStreamInfo& record);
    void writeEventData(const EventData& record);
    void writeEventBufferInfo(const EventBufferInfo& record);
    void writeSyncStepResult(const SyncStepResult& record);
    void writeBreakpointAction(const BreakpointAction& record);
    void writeEventDataArray(const std::vector<EventData>& list);
    void writeEventSourceFieldInfoArray(const std::vector<EventSourceFieldInfo>& list);
    void writeEventStreamInfoArray(const std::vector<EventStreamInfo>& list);
    void writeMemoryReadResult(const MemoryReadResult& record);
    void writeMemoryWriteResult(const MemoryWriteResult& record);
    void writeMemoryAddressTranslationResult(const MemoryAddressTranslationResult& record);
    void writeMemorySupportedAddressTranslationResult(const MemorySupportedAddressTranslationResult& record);
    void writeMemorySupportedAddressTranslationResultArray(
        const std::vector<MemorySupportedAddressTranslationResult>& list);
    void writeDisassemblyLine(const DisassemblyLine& record);
    void writeDisassemblyLineArray(const std::vector<DisassemblyLine>& list);
    void writeDisassemblyModeArray(const std::vector<DisassemblyMode>& list);
    void writeImageMetaInfo(const ImageMetaInfo& record);
    void writeImageMetaInfoArray(const std::vector<ImageMetaInfo>& list);
    void writeImageReadResult(const ImageReadResult& record);

    void write(const ResourceInfo& record) { writeResourceInfo(record); }
    void write(const MemoryReadResult& record) { writeMemoryReadResult(record); }
    void write(const MemoryWriteResult& record) { writeMemoryWriteResult(record); }
    void write(const MemoryAddressTranslationResult& record) { writeMemoryAddressTranslationResult(record); }
    void write(const MemorySupportedAddressTranslationResult& record)
    {
        writeMemorySupportedAddressTranslationResult(record);
    }
    void write(const DisassemblyLine& record) { writeDisassemblyLine(record); }
    void write(const ImageMetaInfo& record) { writeImageMetaInfo(record); }
    void write(const ImageReadResult& record) { writeImageReadResult(record); }
    void write(const ParameterInfo& record) { writeParameterInfo(record); }
    void write(const RegisterInfo& record) { writeRegisterInfo(record); }
    void write(const EnumElementInfo& record) { writeEnumElementInfo(record); }
    void write(const ResourceGroupInfo& record) { writeResourceGroupInfo(record); }
    void write(const ResourceReadResult& record) { writeResourceReadResult(record); }
    void write(const ResourceWriteResult& record) { writeResourceWriteResult(record); }
    void write(const std::vector<ResourceInfo>& list) { writeResourceInfoArray(list); }
    void write(const std::vector<ResourceGroupInfo>& list) { writeResourceGroupInfoArray(list); }
    void write(const std::vector<EnumElementInfo>& list) { writeEnumElementInfoArray(list); }
    void write(const InstanceInfo& record) { writeInstanceInfo(record); }
    void write(const std::vector<InstanceInfo>& list) { writeInstanceInfoList(list); }
    void write(const MemorySpaceInfo& record) { writeMemorySpaceInfo(record); }
    void write(const std::vector<MemorySpaceInfo>& list) { writeMemorySpaceInfoArray(list); }
    void write(const AttributeInfo& record) { writeAttributeInfo(record); }
    void write(const std::map<std::string, AttributeInfo>& map) { writeAttributeInfoMap(map); }
    void write(const FunctionInfo& record) { writeFunctionInfo(record); }
    void write(const PingResult& record) { writePingResult(record); }
    void write(const SimulationTimeObject& record) { writeSimulationTimeObject(record); }
    void write(const CppInterfacePointer& record) { writeCppInterfacePointer(record); }
    void write(const DisassemblyMode& record) { writeDisassemblyMode(record); }
    void write(const TableColumnInfo& record) { writeTableColumnInfo(record); }
    void write(const std::vector<TableColumnInfo>& list) { writeTableColumnInfoArray(list); }
    void write(const TableInfo& record) { writeTableInfo(record); }
    void write(const std::vector<TableInfo>& list) { writeTableInfoArray(list); }
    void write(const TableRecord& record) { writeTableRecord(record); }
    void write(const std::vector<TableRecord>& list) { writeTableRecordArray(list); }
    void write(const TableCellError& record) { writeTableCellError(record); }
    void write(const std::vector<TableCellError>& list) { writeTableCellErrorArray(list); }
    void write(const TableReadResult& record) { writeTableReadResult(record); }
    void write(const TableWriteResult& record) { writeTableWriteResult(record); }
    void write(const EventSourceInfo& record) { writeEventSourceInfo(record); }
    void write(const std::vector<EventSourceInfo>& list) { writeEventSourceInfoArray(list); }
    void write(const EventSourceFieldInfo& record) { writeEventSourceFieldInfo(record); }
    void write(const EventCounterMode& record) { writeEventCounterMode(record); }
    void write(const EventStreamInfo& record) { writeEventStreamInfo(record); }
    void write(const EventData& record) { writeEventData(record); }
    void write(const EventBufferInfo& record) { writeEventBufferInfo(record); }
    void write(const SyncStepResult& record) { writeSyncStepResult(record); }
    void write(const BreakpointAction& record) { writeBreakpointAction(record); }
    void write(const std::vector<EventData>& list) { writeEventDataArray(list); }
    void write(const std::vector<EventSourceFieldInfo>& list) { writeEventSourceFieldInfoArray(list); }
    void write(const std::vector<EventStreamInfo>& list) { writeEventStreamInfoArray(list); }

    // Containers and messages.
    Container beginContainer();
    // A complete success response with a null result once it is closed.
    Container beginResponse(uint64_t instId);
    // Replaces the contents with a complete error response.
    const uint64_t* writeErrorResponse(uint64_t requestId, int32_t code, const std::string& message);
    NerioU64JsonRequestWriter beginRequest(const std::string& method, uint64_t instId);
    // Replaces the contents with a copy of the request retargeted to instId.
    void copyRequestWithInstId(const uint64_t* request, uint64_t instId);
    // A copy of the existing value with [begin, end) placed at the dotted
    // member path; missing objects on the path are created.
    void setMemberByPath(NerioU64JsonReader& existing, const std::string& path, const uint64_t* begin,
                         const uint64_t* end);

private:
    void writeShortString(const char* text, size_t n);
    void writeLongBytes(const char* bytes, size_t n, uint64_t marker);
    void writeStringBytes(const char* text, size_t n);
    void setMemberByPathStep(NerioU64JsonReader& existing, const std::vector<std::string>& parts, size_t i,
                             bool mayReadExisting, const uint64_t* begin, const uint64_t* end);

    // Append one word; room must have been reserved.
    void put(uint64_t value) { block[used++] = value; }

    // The whole block is addressable; `used` words of it are written.
    std::vector<uint64_t> block;
    size_t used = 0;
};

} // namespace r0main
} // namespace nerio
